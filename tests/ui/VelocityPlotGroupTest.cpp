/*
 * Drives a VelocityPlotGroup through simulated keyboard and mouse input and checks which actions
 * it asks its owner to run. SetUp routes every action callback into Recorded. The overlay and
 * range callbacks also copy the new axis mode back into m_window and push it to the group with
 * setWindowValues, behaving like a window that shows its new state again. Tests edit m_window
 * before show(), which delivers those values first, so the group starts from that mode. Controls
 * are looked up by their caption strings through findNamed, so a renamed caption breaks the lookup
 * helpers.
 */
#include "ui/VelocityPlotGroup.h"

#include "PanelTestSupport.h"
#include "ui/PanelStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace halvane {
namespace {

using namespace paneltest;

// One vector per action callback, appended in call order, so a test can check both how often an
// action fired and what it carried.
struct Recorded {
    std::vector<VelocityOverlayUpdate> overlays;
    std::vector<VelocityNewTab> newTabs;
    std::vector<VelocityAxisChange> rangeChanges;
    std::vector<bool> normalise;
    std::vector<double> yShifts;
};

class VelocityPlotGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_group = std::make_unique<VelocityPlotGroup>();
        VelocityPlotActions actions;
        // The echo here matters. The overlay test's second Create expects three overlays, and that
        // only happens because the first Create's two overlays came back to the group through
        // setWindowValues.
        actions.applyOverlay = [this](const VelocityOverlayUpdate& update) {
            m_recorded.overlays.push_back(update);
            // The window takes the new values and shows them again.
            m_window.xAxisMode = update.xAxisMode;
            m_window.velocityOverlays = update.velocityOverlays;
            m_group->setWindowValues(m_window);
        };
        actions.openInNewTab = [this](const VelocityNewTab& tab) { m_recorded.newTabs.push_back(tab); };
        // Range changes echo only the axis mode, so after a stepper press the group sees the
        // re-centred velocity mode as the window's current one.
        actions.applyVelocityRange = [this](const VelocityAxisChange& change) {
            m_recorded.rangeChanges.push_back(change);
            m_window.xAxisMode = change.xAxisMode;
            m_group->setWindowValues(m_window);
        };
        // Normalise and Y Shift are recorded but not echoed, so the Y Shift text checked after a
        // press is the spinner's own value, not one pushed back by the window.
        actions.setNormaliseVelocityOverlays = [this](bool on) { m_recorded.normalise.push_back(on); };
        actions.setVelocityOverlayYShift = [this](double shift) { m_recorded.yShifts.push_back(shift); };
        m_group->setActions(actions);
        // Keeps Create enabled in every test except CreateIsDisabledWithoutSeries, which switches
        // it off.
        m_group->setHasSeries(true);
        m_group->resize(320, 260);
    }

    // Pushes m_window before showing, so the first field values come from whatever the test set.
    // Waiting for exposure lets later simulated clicks reach a mapped widget.
    void show() {
        m_group->setWindowValues(m_window);
        m_group->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_group.get()));
    }

    QLineEdit* wavelength() const {
        return findNamed<QLineEdit>(m_group.get(), QStringLiteral("Wavelength"));
    }
    QComboBox* presets() const { return findNamed<QComboBox>(m_group.get(), QStringLiteral("Preset")); }
    QDoubleSpinBox* xRange() const {
        return findNamed<QDoubleSpinBox>(m_group.get(), QStringLiteral("X Range"));
    }
    QDoubleSpinBox* yShift() const {
        return findNamed<QDoubleSpinBox>(m_group.get(), QStringLiteral("Y Shift"));
    }
    QCheckBox* checkBox(const char* title) const {
        return findNamed<QCheckBox>(m_group.get(), QLatin1String(title));
    }
    void create() {
        QTest::mouseClick(findNamed<QPushButton>(m_group.get(), QStringLiteral("Create")), Qt::LeftButton);
    }
    // Select-all followed by Backspace empties the field, and keyClicks then sends each character
    // as its own key event; an empty text leaves the field empty.
    void typeWavelength(const QString& text) {
        wavelength()->setFocus();
        wavelength()->selectAll();
        QTest::keyClick(wavelength(), Qt::Key_Backspace);
        QTest::keyClicks(wavelength(), text);
    }
    // Uses Home followed by Down presses rather than setting the index, so the change arrives as
    // user input; a label at index 2 means Home and then two Downs. The assertion ends the helper
    // when the label is absent.
    void choosePreset(const QString& label) {
        presets()->setFocus();
        const int target = presets()->findText(label);
        ASSERT_GE(target, 0);
        QTest::keyClick(presets(), Qt::Key_Home);
        for (int i = 0; i < target; ++i) {
            QTest::keyClick(presets(), Qt::Key_Down);
        }
    }

    // Stands in for the window's state: tests edit it and deliver it through show() or
    // setWindowValues, and the overlay and range callbacks rewrite it.
    VelocityWindowValues m_window;
    Recorded m_recorded;
    // Declared last, so it is destroyed first, before the members its callbacks write to.
    std::unique_ptr<VelocityPlotGroup> m_group;
};

// With the default window, Normalise and Y Shift stay disabled while Overlay is off. Create then
// opens a new tab with no overlays and applies nothing in place, and the range 1500 becomes the
// symmetric interval -1500..1500.
TEST_F(VelocityPlotGroupTest, CreateWithTheDefaultsAsksForAVelocityTab) {
    show();
    EXPECT_EQ(wavelength()->text(), QStringLiteral("6562.801"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("6562.801 (H-alpha)"));
    EXPECT_EQ(xRange()->text(), QStringLiteral("1500"));
    EXPECT_FALSE(checkBox("Normalise")->isEnabled());
    EXPECT_FALSE(yShift()->isEnabled());
    create();
    ASSERT_EQ(m_recorded.newTabs.size(), 1U);
    EXPECT_EQ(m_recorded.newTabs[0].xAxisMode, PlotXAxisMode::velocity(6562.801, Interval{-1500, 1500}));
    EXPECT_TRUE(m_recorded.newTabs[0].velocityOverlays.empty());
    EXPECT_TRUE(m_recorded.overlays.empty());
}

// Empty and negative input share one message, while non-numeric text has its own. Each failure
// must set errorMessage, appear in some child label, and request no tab. The final step shows that
// surrounding spaces and a comma in place of the point do not block Create.
TEST_F(VelocityPlotGroupTest, CreateShowsWhyItCannotAndChangesNothing) {
    show();
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {{"", "Zero wavelength must be greater than 0."},
                          {"abc", "Enter a numeric value for zero wavelength."},
                          {"-1", "Zero wavelength must be greater than 0."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeWavelength(QString::fromUtf8(c.typed));
        create();
        EXPECT_EQ(m_group->errorMessage(), std::optional<QString>(QString::fromUtf8(c.message)));
        bool shown = false;
        // Scans every label because the test only needs one of them, whichever it is, to show the
        // message as plain text.
        for (QLabel* label : m_group->findChildren<QLabel*>()) {
            shown = shown || showsPlainText(label, QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(m_recorded.newTabs.empty());
    typeWavelength(QStringLiteral(" 6562,801 "));
    create();
    EXPECT_EQ(m_group->errorMessage(), std::nullopt);
    EXPECT_EQ(m_recorded.newTabs.size(), 1U);
}

// Choosing a preset fills the text, and edits that still match it keep the preset selected. A
// non-matching edit switches to Custom, and retyping the preset's exact value afterwards does not
// switch back.
TEST_F(VelocityPlotGroupTest, PickerAndTextKeepInStepUntilCustomIsChosen) {
    show();
    choosePreset(QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(wavelength()->text(), QStringLiteral("4861.363"));
    // Every keystroke is a change of the text: one more digit keeps the text within reach of H-beta.
    wavelength()->setFocus();
    QTest::keyClick(wavelength(), Qt::Key_End);
    QTest::keyClick(wavelength(), Qt::Key_4);
    ASSERT_EQ(wavelength()->text(), QStringLiteral("4861.3634"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("4861.363 (H-beta)"));
    typeWavelength(QStringLiteral("5000"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("Custom"));
    typeWavelength(QStringLiteral("4861.363"));
    EXPECT_EQ(presets()->currentText(), QStringLiteral("Custom")) << "typing never leaves Custom";

    // Overlay enables its two dependent controls, and Create then carries the current line as one
    // overlay entry.
    QTest::mouseClick(checkBox("Overlay"), Qt::LeftButton);
    EXPECT_TRUE(checkBox("Normalise")->isEnabled());
    EXPECT_TRUE(yShift()->isEnabled());
    create();
    ASSERT_EQ(m_recorded.newTabs.size(), 1U);
    ASSERT_EQ(m_recorded.newTabs[0].velocityOverlays.size(), 1U);
    // The label names H-beta while the picker shows Custom, so the label does not come from the
    // picker's current text.
    EXPECT_EQ(m_recorded.newTabs[0].velocityOverlays[0].label, QStringLiteral("4861.363 (H-beta)"));
}

// A velocity window's mode seeds the wavelength, the picker and the range (2000, from
// -2000..2000). With Overlay on, Create applies overlays in place rather than opening a tab. The
// window's own line comes first, then the chosen one. The second Create yields 3 entries because
// the first two came back through the SetUp echo.
TEST_F(VelocityPlotGroupTest, OverlayInAVelocityWindowAddsProfilesToThePlotOnScreen) {
    m_window.xAxisMode = PlotXAxisMode::velocity(4861.363, Interval{-2000, 2000});
    show();
    EXPECT_EQ(wavelength()->text(), QStringLiteral("4861.363")) << "taken from the window's mode";
    EXPECT_EQ(presets()->currentText(), QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(xRange()->text(), QStringLiteral("2000"));
    QTest::mouseClick(checkBox("Overlay"), Qt::LeftButton);
    choosePreset(QStringLiteral("6562.801 (H-alpha)"));
    create();
    ASSERT_EQ(m_recorded.overlays.size(), 1U);
    ASSERT_EQ(m_recorded.overlays[0].velocityOverlays.size(), 2U);
    EXPECT_EQ(m_recorded.overlays[0].velocityOverlays[0].label, QStringLiteral("4861.363 (H-beta)"));
    EXPECT_EQ(m_recorded.overlays[0].velocityOverlays[1].label, QStringLiteral("6562.801 (H-alpha)"));
    create();
    ASSERT_EQ(m_recorded.overlays.size(), 2U);
    EXPECT_EQ(m_recorded.overlays[1].velocityOverlays.size(), 3U);
    EXPECT_TRUE(m_recorded.newTabs.empty());
}

// Each Up adds 250 km/s (1500 to 1750) and sends one range change. The zoom domain's upper end is
// the rest wavelength times 1 + v/c, with c the speed of light in km/s: 6562.801 × (1 +
// 1750/299792.458) ≈ 6601.1. Two hundred presses in each direction pin the value at its bounds,
// 30000 and 250.
TEST_F(VelocityPlotGroupTest, XRangeStepsReCentreAVelocityPlotWithinTheirBounds) {
    m_window.xAxisMode = PlotXAxisMode::velocity(6562.801, Interval{-1500, 1500});
    show();
    xRange()->setFocus();
    QTest::keyClick(xRange(), Qt::Key_Up);
    ASSERT_EQ(m_recorded.rangeChanges.size(), 1U);
    EXPECT_EQ(m_recorded.rangeChanges[0].xAxisMode, PlotXAxisMode::velocity(6562.801, Interval{-1750, 1750}));
    EXPECT_DOUBLE_EQ(m_recorded.rangeChanges[0].zoomDomain.hi, 6562.801 * (1 + 1750 / 299792.458));
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(xRange(), Qt::Key_Up);
    }
    EXPECT_EQ(m_group->velocityRangeKmS(), 30000);
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(xRange(), Qt::Key_Down);
    }
    EXPECT_EQ(m_group->velocityRangeKmS(), 250);
    EXPECT_EQ(xRange()->text(), QStringLiteral("250"));
}

// setWindowValues tells a view of the same created plot apart from a new setup. Views made with
// showingVelocityDomain leave the range and the typed wavelength alone and send no range change. A
// different rest wavelength and interval reload both fields. A step on a zoomed view re-centres on
// the line: 800 + 250 gives -1050..1050.
TEST_F(VelocityPlotGroupTest, AZoomOrPanOfTheSamePlotLeavesTheInputsWhileANewSetupIsTaken) {
    const PlotXAxisMode created = PlotXAxisMode::velocity(6562.801, Interval{-1500, 1500});
    m_window.xAxisMode = created;
    show();
    typeWavelength(QStringLiteral("4861.3"));

    // Views of the created plot, as the wheel and the keys leave them: none is re-centred, and the
    // wavelength being typed stays.
    for (const Interval shown : {Interval{-1400, 200}, Interval{-100, 1500}, Interval{-1500, 1500}}) {
        m_window.xAxisMode = created.showingVelocityDomain(shown);
        m_group->setWindowValues(m_window);
        EXPECT_TRUE(m_recorded.rangeChanges.empty());
        EXPECT_EQ(xRange()->value(), 1500.0);
        EXPECT_EQ(wavelength()->text(), QStringLiteral("4861.3"));
    }

    // Another setup is taken: here a plot created over -800..800 km/s about another line.
    m_window.xAxisMode = PlotXAxisMode::velocity(5006.843, Interval{-800, 800});
    m_group->setWindowValues(m_window);
    EXPECT_EQ(xRange()->value(), 800.0);
    EXPECT_EQ(wavelength()->text(), QStringLiteral("5006.843"));

    // And the stepper, used on a zoomed view, re-centres it.
    m_window.xAxisMode = m_window.xAxisMode.showingVelocityDomain(Interval{100, 600});
    m_group->setWindowValues(m_window);
    m_recorded.rangeChanges.clear();
    xRange()->setFocus();
    QTest::keyClick(xRange(), Qt::Key_Up);
    ASSERT_EQ(m_recorded.rangeChanges.size(), 1U);
    EXPECT_EQ(m_recorded.rangeChanges[0].xAxisMode, PlotXAxisMode::velocity(5006.843, Interval{-1050, 1050}));
}

// With the default window the stepper only stores its value and sends no range change, yet the
// next Create uses 1750, giving -1750..1750.
TEST_F(VelocityPlotGroupTest, XRangeInAWavelengthPlotOnlySetsTheNextCreate) {
    show();
    xRange()->setFocus();
    QTest::keyClick(xRange(), Qt::Key_Up);
    EXPECT_TRUE(m_recorded.rangeChanges.empty());
    create();
    ASSERT_EQ(m_recorded.newTabs.size(), 1U);
    EXPECT_EQ(m_recorded.newTabs[0].xAxisMode.velocityDomainKmS, (Interval{-1750, 1750}));
}

// A window with overlays and a shift turns Overlay on, shows Normalise checked and shows the
// shift. Unticking Normalise reports false once. One Up on Y Shift reports 0.6, a step of 0.1 from
// 0.5.
TEST_F(VelocityPlotGroupTest, OverlayOptionsFollowTheWindowAndGoBackToIt) {
    m_window.velocityOverlays = {
        VelocityOverlayEntry{QUuid::createUuid(), QStringLiteral("x"), 5000, {-1, 1}}};
    m_window.xAxisMode = PlotXAxisMode::velocity(5000, Interval{-1000, 1000});
    m_window.velocityOverlayYShift = 0.5;
    show();
    EXPECT_TRUE(checkBox("Overlay")->isChecked()) << "a window with overlays switches Overlay on";
    EXPECT_TRUE(checkBox("Normalise")->isEnabled());
    EXPECT_TRUE(checkBox("Normalise")->isChecked());
    EXPECT_EQ(yShift()->text(), QStringLiteral("0.5"));
    QTest::mouseClick(checkBox("Normalise"), Qt::LeftButton);
    EXPECT_EQ(m_recorded.normalise, std::vector<bool>{false});
    yShift()->setFocus();
    QTest::keyClick(yShift(), Qt::Key_Up);
    ASSERT_EQ(m_recorded.yShifts.size(), 1U);
    EXPECT_DOUBLE_EQ(m_recorded.yShifts[0], 0.6);
    EXPECT_EQ(yShift()->text(), QStringLiteral("0.6"));
}

// Losing the series disables Create even while the group is already shown.
TEST_F(VelocityPlotGroupTest, CreateIsDisabledWithoutSeries) {
    show();
    m_group->setHasSeries(false);
    EXPECT_FALSE(findNamed<QPushButton>(m_group.get(), QStringLiteral("Create"))->isEnabled());
}

// "X Range" and "Y Shift" share one row, at the ideal sidebar width and at the width the group has
// in the narrowest sidebar (its column less the sidebar's insets), where the action row above
// already sets the group's minimum width.
TEST_F(VelocityPlotGroupTest, XRangeAndYShiftShareOneRowThatFitsTheNarrowestSidebar) {
    show();
    // Both widths subtract 16 on each side for the sidebar's insets. Each width must be accepted
    // exactly; otherwise the group's minimum is wider and the assertion reports it.
    const int narrowest = sidePanelMinimumWidthPoints - 2 * 16;
    for (const int width : {sidePanelIdealWidthPoints - 2 * 16, narrowest}) {
        SCOPED_TRACE("group width " + std::to_string(width));
        m_group->resize(width, 260);
        QApplication::processEvents();
        ASSERT_EQ(m_group->width(), width)
            << "the group's minimum is wider: " << m_group->minimumSizeHint().width();
        std::vector<QWidget*> row;
        // The captions are found by their text, and together with the two steppers they must share
        // a vertical centre within 2 pixels and lie inside contentsRect.
        for (QLabel* caption : m_group->findChildren<QLabel*>()) {
            if (caption->text() == QStringLiteral("X Range") ||
                caption->text() == QStringLiteral("Y Shift")) {
                row.push_back(caption);
            }
        }
        ASSERT_EQ(row.size(), 2U) << "the two captions";
        row.push_back(xRange());
        row.push_back(yShift());
        const QRect xRangeRect(xRange()->mapTo(m_group.get(), QPoint(0, 0)), xRange()->size());
        const QRect contents = m_group->contentsRect();
        for (QWidget* widget : row) {
            const QRect rect(widget->mapTo(m_group.get(), QPoint(0, 0)), widget->size());
            EXPECT_NEAR(rect.center().y(), xRangeRect.center().y(), 2)
                << widget->accessibleName().toStdString();
            EXPECT_TRUE(contents.contains(rect))
                << "inside the group: " << widget->accessibleName().toStdString();
        }
        // The steppers' usual values are not cut off (the line edit keeps 2 pixels each side).
        for (const auto& [stepper, widestText] :
             {std::pair{xRange(), QStringLiteral("30000")}, std::pair{yShift(), QStringLiteral("-10.5")}}) {
            const auto* text = stepper->findChild<QLineEdit*>();
            ASSERT_NE(text, nullptr);
            // Subtracting 4 removes the 2-pixel margin on each side of the line edit, so the text
            // "30000" or "-10.5" must fit in what remains.
            EXPECT_GE(text->width() - 4, text->fontMetrics().horizontalAdvance(widestText))
                << stepper->accessibleName().toStdString();
        }
        const QRect yShiftRect(yShift()->mapTo(m_group.get(), QPoint(0, 0)), yShift()->size());
        // Strictly right of X Range's right edge, so the two stay in order on the row and never
        // overlap.
        EXPECT_GT(yShiftRect.left(), xRangeRect.right()) << "Y Shift follows X Range";
    }
}

} // namespace
} // namespace halvane
