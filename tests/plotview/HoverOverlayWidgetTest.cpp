#include "plotview/HoverOverlayWidget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace halvane;

namespace {

// The plot rectangle spans x 50..350 for 6000..7000 Å: 0.3 point per Å, so x = 200 is 6500 Å.
const QRectF plotFrame(50.0, 20.0, 300.0, 200.0);
const Interval domain{6000.0, 7000.0};

QPoint pointAt(double wavelength, int y = 100) {
    return QPoint(qRound(plotFrame.left() + (wavelength - domain.lo) / domain.span() * plotFrame.width()), y);
}

bool isHoverRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

struct Recorded {
    std::vector<OptionalInterval> zooms;
    std::vector<Interval> normalised, annotated, openedInNewTab;
    int duplicated = 0;
    int cleared = 0;
};

class HoverOverlayWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is taller than the layer so the pointer can leave the layer and stay in the window.
        m_host.resize(400, 350);
        m_host.setAutoFillBackground(true);
        QPalette palette = m_host.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_host.setPalette(palette);
        m_overlay = new HoverOverlayWidget(&m_host);
        m_overlay->setGeometry(0, 0, 400, 300);
        m_overlay->setXDomain(domain);
        m_overlay->setPlotFrame(plotFrame);
        HoverOverlayActions actions;
        actions.setZoomDomain = [this](OptionalInterval zoom) { m_recorded.zooms.push_back(zoom); };
        actions.onNormalize = [this](Interval range) { m_recorded.normalised.push_back(range); };
        actions.onAnnotate = [this](Interval range) { m_recorded.annotated.push_back(range); };
        actions.onOpenSelectionInNewTab = [this](Interval range) {
            m_recorded.openedInNewTab.push_back(range);
        };
        actions.onDuplicateInNewTab = [this] { ++m_recorded.duplicated; };
        actions.onClearAnnotations = [this] { ++m_recorded.cleared; };
        m_overlay->setActions(actions);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        // Pointer moves go through the cursor, which ignores a move to where it already is; start
        // every test from the window's corner so the first move over the plot is a real one.
        QTest::mouseMove(&m_host, QPoint(1, 349));
    }

    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    void drag(double fromWavelength, double toWavelength) {
        QTest::mouseMove(m_overlay, pointAt(fromWavelength));
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, pointAt(fromWavelength));
        QTest::mouseMove(m_overlay, pointAt((fromWavelength + toWavelength) / 2.0));
        QTest::mouseMove(m_overlay, pointAt(toWavelength));
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, pointAt(toWavelength));
    }

    // A secondary click through the window system, which turns it into a context-menu request.
    void rightClick(QPoint position) {
        QTest::mouseClick(m_host.windowHandle(), Qt::RightButton, {}, m_overlay->mapTo(&m_host, position));
    }

    // Opens the context menu with a secondary click, as a user does.
    QMenu* openMenu() {
        rightClick(pointAt(6800.0));
        QMenu* menu = nullptr;
        const bool isOpen = QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        });
        return isOpen ? menu : nullptr;
    }

    static QStringList menuTexts(const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        return texts;
    }

    static QAction* menuAction(const QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    QImage screen() { return m_host.grab().toImage(); }

    QWidget m_host;
    HoverOverlayWidget* m_overlay = nullptr;
    Recorded m_recorded;
};

TEST_F(HoverOverlayWidgetTest, PointerPublishesTheWavelengthAndDrawsTheHoverLine) {
    QSignalSpy published(m_overlay, &HoverOverlayWidget::hoveredWavelengthChanged);
    QTest::mouseMove(m_overlay, pointAt(6500.0));
    ASSERT_EQ(published.count(), 1);
    EXPECT_DOUBLE_EQ(published.last().first().value<std::optional<double>>().value_or(-1.0), 6500.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isHoverRed(screen().pixel(200, 100)); }));
    // The line runs from the plot's top to 8 points below its bottom (the minor tick length).
    const QImage image = screen();
    EXPECT_TRUE(isHoverRed(image.pixel(200, 21)));
    EXPECT_TRUE(isHoverRed(image.pixel(200, 226)));
    EXPECT_FALSE(isHoverRed(image.pixel(200, 232)));
    EXPECT_FALSE(isHoverRed(image.pixel(230, 100)));

    QTest::mouseMove(m_overlay, QPoint(350, 100)); // the right edge
    EXPECT_DOUBLE_EQ(m_overlay->hoveredWavelength().value_or(-1.0), 7000.0);
    QTest::mouseMove(m_overlay, QPoint(351, 100)); // one point outside
    EXPECT_EQ(m_overlay->hoveredWavelength(), std::nullopt);
    EXPECT_FALSE(published.last().first().value<std::optional<double>>().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage after = screen();
        return !isHoverRed(after.pixel(200, 100)) && !isHoverRed(after.pixel(349, 100));
    }));
}

TEST_F(HoverOverlayWidgetTest, DragMarksTheSameRangeInEitherDirectionAndDrawsABand) {
    drag(6600.0, 6300.0);
    const OptionalInterval rightToLeft = m_overlay->selection();
    ASSERT_TRUE(rightToLeft.has_value());
    EXPECT_NEAR(rightToLeft->lo, 6300.0, 1e-9);
    EXPECT_NEAR(rightToLeft->hi, 6600.0, 1e-9);
    // The band is a faint red over the full plot height, and nothing outside it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QRgb inside = screen().pixel(pointAt(6450.0).x(), 30);
        return qRed(inside) == 255 && qGreen(inside) < 250 && qGreen(inside) > 200;
    }));
    EXPECT_EQ(screen().pixel(pointAt(6700.0).x(), 30), qRgb(255, 255, 255));

    drag(6300.0, 6600.0);
    EXPECT_EQ(m_overlay->selection(), rightToLeft);
}

TEST_F(HoverOverlayWidgetTest, AClickLeavesAZeroWidthSelectionAndOnlyTheWindowItems) {
    QTest::mouseMove(m_overlay, pointAt(6500.0));
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, pointAt(6500.0));
    ASSERT_TRUE(m_overlay->selection().has_value());
    EXPECT_EQ(m_overlay->selection()->span(), 0.0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{QStringLiteral("---"), QStringLiteral("Duplicate in New Tab"),
                           QStringLiteral("Reset Zoom"), QStringLiteral("Clear All Annotations")}));
}

TEST_F(HoverOverlayWidgetTest, MenuOfASelectionListsEveryItemInOrderAndRunsOneFromTheKeyboard) {
    drag(6300.0, 6600.0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{QStringLiteral("Zoom to Selection"), QStringLiteral("Normalise"),
                           QStringLiteral("Annotate"), QStringLiteral("Open Selection in New Tab"),
                           QStringLiteral("---"), QStringLiteral("Duplicate in New Tab"),
                           QStringLiteral("Reset Zoom"), QStringLiteral("Clear All Annotations")}));
    // Down to the first item, Down to "Normalise", Return.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_recorded.normalised.empty(); }));
    EXPECT_NEAR(m_recorded.normalised.front().lo, 6300.0, 1e-9);
    EXPECT_NEAR(m_recorded.normalised.front().hi, 6600.0, 1e-9);
    EXPECT_TRUE(m_recorded.zooms.empty());
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
}

TEST_F(HoverOverlayWidgetTest, EachMenuItemRunsItsActionAndKeepsOrDropsTheSelection) {
    const struct {
        const char* text;
        bool keepsSelection;
    } cases[] = {
        {"Zoom to Selection", false},         {"Normalise", false},           {"Annotate", false},
        {"Open Selection in New Tab", false}, {"Duplicate in New Tab", true}, {"Reset Zoom", true},
        {"Clear All Annotations", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_recorded = Recorded{};
        drag(6200.0, 6800.0);
        const OptionalInterval marked = m_overlay->selection();
        ASSERT_TRUE(marked.has_value());
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QAction* action = menuAction(menu, QString::fromUtf8(c.text));
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));

        const QString text = QString::fromUtf8(c.text);
        const std::vector<OptionalInterval> expectedZooms =
            text == u"Zoom to Selection" ? std::vector<OptionalInterval>{marked}
            : text == u"Reset Zoom"      ? std::vector<OptionalInterval>{std::nullopt}
                                         : std::vector<OptionalInterval>{};
        EXPECT_EQ(m_recorded.zooms, expectedZooms);
        EXPECT_EQ(m_recorded.normalised,
                  text == u"Normalise" ? std::vector<Interval>{*marked} : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.annotated,
                  text == u"Annotate" ? std::vector<Interval>{*marked} : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.openedInNewTab, text == u"Open Selection in New Tab"
                                                 ? std::vector<Interval>{*marked}
                                                 : std::vector<Interval>{});
        EXPECT_EQ(m_recorded.duplicated, text == u"Duplicate in New Tab" ? 1 : 0);
        EXPECT_EQ(m_recorded.cleared, text == u"Clear All Annotations" ? 1 : 0);
        EXPECT_EQ(m_overlay->selection(), c.keepsSelection ? marked : std::nullopt);
    }
}

TEST_F(HoverOverlayWidgetTest, ReleasingOutsideDropsTheBandAndComingBackDoesNotRestoreIt) {
    QTest::mouseMove(m_overlay, pointAt(6300.0));
    QTest::mousePress(m_overlay, Qt::LeftButton, {}, pointAt(6300.0));
    QTest::mouseMove(m_overlay, pointAt(6600.0));
    QTest::mouseMove(m_overlay, QPoint(200, 260)); // below the plot rectangle
    QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(200, 260));
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    QTest::mouseMove(m_overlay, pointAt(6500.0));
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    EXPECT_DOUBLE_EQ(m_overlay->hoveredWavelength().value_or(-1.0), 6500.0);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 4) << menuTexts(menu).join(u", ").toStdString();
}

TEST_F(HoverOverlayWidgetTest, LeavingTheLayerClearsHoverAndSelection) {
    drag(6300.0, 6600.0);
    ASSERT_TRUE(m_overlay->selection().has_value());
    ASSERT_TRUE(m_overlay->hoveredWavelength().has_value());
    QSignalSpy published(m_overlay, &HoverOverlayWidget::hoveredWavelengthChanged);
    QTest::mouseMove(&m_host, QPoint(200, 330)); // off the layer, still in the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_overlay->hoveredWavelength().has_value(); }));
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    EXPECT_EQ(published.count(), 1);
}

TEST_F(HoverOverlayWidgetTest, VelocityModeHasNoMenuAndNoSelectionButStillHovers) {
    m_overlay->setContextMenuEnabled(false);
    drag(6300.0, 6600.0);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    EXPECT_EQ(m_overlay->dragStartValue(), std::nullopt);
    // While the button was held the hover value stayed where the drag began.
    EXPECT_DOUBLE_EQ(m_overlay->hoveredWavelength().value_or(-1.0), 6300.0);
    QTest::mouseMove(m_overlay, pointAt(6700.0));
    EXPECT_NEAR(m_overlay->hoveredWavelength().value_or(-1.0), 6700.0, 1e-9);
    rightClick(pointAt(6700.0));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(m_overlay->openContextMenu(), nullptr);
}

TEST_F(HoverOverlayWidgetTest, ADomainWithoutWidthGivesNoValuesAndDrawsNothing) {
    m_overlay->setXDomain({6500.0, 6500.0});
    QTest::mouseMove(m_overlay, QPoint(200, 100));
    drag(6300.0, 6600.0);
    EXPECT_EQ(m_overlay->hoveredWavelength(), std::nullopt);
    EXPECT_EQ(m_overlay->selection(), std::nullopt);
    const QImage image = screen();
    for (int x = 50; x <= 350; x += 5) {
        ASSERT_EQ(image.pixel(x, 100), qRgb(255, 255, 255)) << "x = " << x;
    }
}

} // namespace
