/*
 * Tests the pane that picks System, Light or Dark: how it shows the stored preference, how clicks
 * and arrow keys store a new one, and how the application palette and open windows follow once an
 * ApplicationAppearance shares its settings. Each test keeps its settings in an INI file in its
 * own temporary folder. Values are read back through a fresh QSettings, so a check sees what
 * reached the file, not what the pane holds in memory.
 */
#include "ui/AppearanceSettingsView.h"

#include "platform/AppearancePalettes.h"
#include "platform/AppearanceSettings.h"
#include "platform/ApplicationAppearance.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace halvane {
namespace {

class AppearanceSettingsViewTest : public ::testing::Test {
protected:
    // Without a valid folder there is no settings file to use, so the test stops here.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Only a test that made an ApplicationAppearance has changed the global palette; following the
    // system again undoes that for later tests.
    void TearDown() override {
        if (m_appearance) {
            m_appearance->apply(ColorScheme::followSystem);
        }
    }

    QString settingsPath() const { return m_folder.filePath(QStringLiteral("settings.ini")); }
    // The temporary QSettings is destroyed at the end of the statement, which writes the value to
    // the file before the pane reads it.
    void store(const QString& storedText) const {
        QSettings(settingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("halvane.appearance"), storedText);
    }
    QString stored() const {
        return QSettings(settingsPath(), QSettings::IniFormat)
            .value(QStringLiteral("halvane.appearance"))
            .toString();
    }
    // Opens the pane on the stored preference, shown as a window.
    void openPane() {
        // Replaces any earlier settings and view, so one test may open the pane again after
        // storing another value.
        m_settings = std::make_unique<AppearanceSettings>(
            std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat));
        m_view = std::make_unique<AppearanceSettingsView>(*m_settings);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // The radio buttons top to bottom.
    QList<QRadioButton*> buttons() const {
        QList<QRadioButton*> found = m_view->findChildren<QRadioButton*>();
        // Sorted by vertical position in the window, because findChildren's order need not match
        // the layout's.
        std::sort(found.begin(), found.end(), [](const QRadioButton* a, const QRadioButton* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return found;
    }
    QRadioButton* button(const QString& title) const {
        for (QRadioButton* candidate : buttons()) {
            if (candidate->text() == title) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Clicks where a user would: on the button's circle and caption (a radio button ignores clicks on
    // the empty space to the right of its caption).
    static void click(QRadioButton* radio) {
        ASSERT_NE(radio, nullptr);
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        // The style's click rectangle covers just the circle and caption; mouseClick's default
        // point, the widget's centre, may fall outside it on a wide button.
        const QRect clickArea =
            radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, clickArea.center());
    }
    QStringList checkedTitles() const {
        QStringList titles;
        for (const QRadioButton* candidate : buttons()) {
            if (candidate->isChecked()) {
                titles.append(candidate->text());
            }
        }
        return titles;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AppearanceSettings> m_settings;
    std::unique_ptr<AppearanceSettingsView> m_view;
    std::unique_ptr<ApplicationAppearance> m_appearance;
};

TEST_F(AppearanceSettingsViewTest, AFreshInstallationShowsSystemInTheAppearanceGroup) {
    openPane();
    const auto* group = m_view->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Appearance"));
    EXPECT_EQ(group->accessibleName(), QStringLiteral("Appearance"));
    QStringList titles;
    for (const QRadioButton* candidate : buttons()) {
        titles.append(candidate->text());
        EXPECT_EQ(candidate->accessibleName(), candidate->text());
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}));
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("System")});
    // Equal minimum and maximum widths of 320 pin the pane's width.
    EXPECT_EQ(m_view->width(), 320);
    EXPECT_EQ(m_view->minimumWidth(), 320);
    EXPECT_EQ(m_view->maximumWidth(), 320);
}

TEST_F(AppearanceSettingsViewTest, TheStoredChoiceIsSelected) {
    for (const char* storedText : {"light", "dark", "system"}) {
        SCOPED_TRACE(storedText);
        store(QLatin1String(storedText));
        openPane();
        ASSERT_EQ(checkedTitles().size(), 1);
        EXPECT_EQ(checkedTitles().first().toLower(), QLatin1String(storedText));
    }
}

// A value from another version selects nothing and is left alone until the user picks a button.
TEST_F(AppearanceSettingsViewTest, AnUnknownValueSelectsNoneUntilTheUserChooses) {
    // stored() is checked before any click to show that merely opening the pane writes nothing.
    store(QStringLiteral("blue"));
    openPane();
    EXPECT_TRUE(checkedTitles().isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("blue"));

    click(button(QStringLiteral("Light")));
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("Light")});
    EXPECT_EQ(stored(), QStringLiteral("light"));
}

TEST_F(AppearanceSettingsViewTest, ArrowKeysMoveTheChoiceAndStoreIt) {
    openPane();
    QRadioButton* system = button(QStringLiteral("System"));
    system->setFocus();
    // Keys go to the focused widget, so focus must have arrived before Down moves the choice from
    // System to the next button, Light.
    WAIT_UNTIL(system->hasFocus());
    QTest::keyClick(system, Qt::Key_Down);
    EXPECT_EQ(checkedTitles(), QStringList{QStringLiteral("Light")});
    EXPECT_EQ(stored(), QStringLiteral("light"));
}

// Choosing Dark and then Light changes the application's palette each time, and another open window
// receives it without being reopened.
TEST_F(AppearanceSettingsViewTest, ChoosingDarkThenLightRecoloursOpenWindows) {
    openPane();
    // Reads the same AppearanceSettings the pane writes, so a click in the pane reaches it.
    m_appearance = std::make_unique<ApplicationAppearance>(*m_settings);
    // A plain widget standing for any other open window; nothing links it to the pane.
    QWidget plotWindow;
    plotWindow.resize(300, 200);
    plotWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plotWindow));

    struct Step {
        const char* title;
        const char* storedText;
        QPalette palette;
    };
    // Dark comes before Light, so the second step proves a switch back from dark, not just the
    // default palette.
    for (const Step& step :
         {Step{"Dark", "dark", darkAppearancePalette()}, Step{"Light", "light", lightAppearancePalette()}}) {
        SCOPED_TRACE(step.title);
        click(button(QLatin1String(step.title)));
        EXPECT_EQ(stored(), QLatin1String(step.storedText));
        EXPECT_EQ(checkedTitles(), QStringList{QLatin1String(step.title)});
        const QColor window = step.palette.color(QPalette::Window);
        // The application palette is already changed when the click returns, but widgets receive
        // it through events, hence the waits below.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
        WAIT_UNTIL_EQ(plotWindow.palette().color(QPalette::Window), window);
        WAIT_UNTIL_EQ(m_view->palette().color(QPalette::Window), window);
        // Grabbing a pixel near the corner shows the new window colour is painted, not only set.
        EXPECT_EQ(plotWindow.grab().toImage().pixelColor(5, 5), window);
    }
}

} // namespace
} // namespace halvane
