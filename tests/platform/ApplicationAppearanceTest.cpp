/*
 * Tests how ApplicationAppearance follows the stored preference in AppearanceSettings across the
 * whole QApplication. A forced scheme brings in the Fusion style and the app's light or dark
 * palette. Following the system gives back the style and palette that were in place before the
 * test. Each test has its own settings file, and the fixture records the system palette and style
 * before changing anything. CountingWindow and the chart's render counter show the change reaching
 * widgets that are already open.
 */
#include "platform/ApplicationAppearance.h"

#include "platform/AppearancePalettes.h"
#include "platform/AppearanceSettings.h"
#include "plotview/SpectrumChartWidget.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace halvane {
namespace {

// A window that counts the palette changes it receives.
class CountingWindow : public QWidget {
public:
    // Incremented once for each palette change event the window receives.
    int paletteChangeCount = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) {
            ++paletteChangeCount;
        }
        // Calling the base class keeps QWidget's own handling of every event.
        QWidget::changeEvent(event);
    }
};

QColor windowColor(const QWidget& widget) {
    return widget.palette().color(QPalette::Window);
}

class ApplicationAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_settings = std::make_unique<AppearanceSettings>(std::make_unique<QSettings>(
            m_folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
        m_systemPalette = QApplication::palette();
        m_systemStyleName = QApplication::style()->name();
    }
    void TearDown() override {
        // Leave the process as the next test expects it: following the system.
        m_appearance.reset();
        AppearanceSettings resetSettings(std::make_unique<QSettings>(
            m_folder.filePath(QStringLiteral("reset.ini")), QSettings::IniFormat));
        ApplicationAppearance(resetSettings).apply(ColorScheme::followSystem);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AppearanceSettings> m_settings;
    std::unique_ptr<ApplicationAppearance> m_appearance;
    QPalette m_systemPalette;
    QString m_systemStyleName;
};

// Two open windows, one with a chart whose line layer is cached: a change of the stored preference
// reaches both at once, and the chart renders its lines again in the new colours.
TEST_F(ApplicationAppearanceTest, AChangeReachesEveryOpenWindowAtOnce) {
    // The settings file starts empty, so the appearance begins by following the system.
    m_appearance = std::make_unique<ApplicationAppearance>(*m_settings);
    EXPECT_EQ(m_appearance->colorScheme(), ColorScheme::followSystem);

    CountingWindow plain;
    plain.resize(200, 100);
    QWidget chartWindow;
    auto* chart = new SpectrumChartWidget(&chartWindow);
    (new QVBoxLayout(&chartWindow))->addWidget(chart);
    chartWindow.resize(400, 300);
    plain.show();
    chartWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chartWindow));
    // Waiting for the first render means the later count comparisons measure a re-render caused by
    // the change, not the initial paint.
    WAIT_UNTIL(chart->lineLayerRenderCount() > 0);

    struct Step {
        const char* storedText;
        ColorScheme scheme;
        QPalette palette;
    };
    for (const Step& step : {Step{"dark", ColorScheme::dark, darkAppearancePalette()},
                             Step{"light", ColorScheme::light, lightAppearancePalette()}}) {
        SCOPED_TRACE(step.storedText);
        // The counts are taken before each change, so each step is judged against its own starting
        // point.
        const int paletteChanges = plain.paletteChangeCount;
        const int renders = chart->lineLayerRenderCount();
        // Only the stored value is changed and nothing is called on m_appearance, so the
        // appearance must pick the change up by itself.
        m_settings->setAppearanceRawValue(QLatin1String(step.storedText));

        EXPECT_EQ(m_appearance->colorScheme(), step.scheme);
        // The name is lowercased so the check does not depend on how the style spells its name.
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        // The application palette has already changed by the time the setter returns, before any
        // event loop turn.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), step.palette.color(QPalette::Window));
        EXPECT_EQ(QApplication::palette().color(QPalette::WindowText),
                  step.palette.color(QPalette::WindowText));
        // Qt hands the new palette to the widgets on the event loop's next turn.
        WAIT_UNTIL_EQ(windowColor(plain), step.palette.color(QPalette::Window));
        WAIT_UNTIL_EQ(windowColor(*chart), step.palette.color(QPalette::Window));
        EXPECT_GT(plain.paletteChangeCount, paletteChanges);
        WAIT_UNTIL(chart->lineLayerRenderCount() > renders);
    }
}

// "system", and any value that names no preference, give the platform its own style and palette back.
TEST_F(ApplicationAppearanceTest, FollowingTheSystemRestoresThePlatformLook) {
    // Storing dark before construction shows the constructor applies the stored value at once.
    m_settings->setAppearanceRawValue(QStringLiteral("dark"));
    m_appearance = std::make_unique<ApplicationAppearance>(*m_settings);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              darkAppearancePalette().color(QPalette::Window));

    for (const char* storedText : {"system", "blue"}) {
        SCOPED_TRACE(storedText);
        // Dark is stored first on each pass, so system or blue is a real change away from a forced
        // scheme.
        m_settings->setAppearanceRawValue(QStringLiteral("dark"));
        m_settings->setAppearanceRawValue(QLatin1String(storedText));
        EXPECT_EQ(m_appearance->colorScheme(), ColorScheme::followSystem);
        EXPECT_EQ(QApplication::style()->name(), m_systemStyleName);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                               QPalette::Text, QPalette::Button, QPalette::Highlight}) {
            EXPECT_EQ(QApplication::palette().color(role), m_systemPalette.color(role))
                << "role " << int(role);
        }
    }
}

TEST_F(ApplicationAppearanceTest, TheSecondaryTextColorSitsBetweenTextAndWindow) {
    for (const QPalette& palette : {lightAppearancePalette(), darkAppearancePalette()}) {
        const int text = palette.color(QPalette::WindowText).lightness();
        const int window = palette.color(QPalette::Window).lightness();
        const int secondary = secondaryTextColor(palette).lightness();
        // The thresholds are differences in QColor lightness, on its 0–255 scale.
        EXPECT_GT(std::abs(secondary - window), 60) << "too faint to read";
        EXPECT_GT(std::abs(secondary - text), 40) << "not told apart from the main text";
    }
}

} // namespace
} // namespace halvane
