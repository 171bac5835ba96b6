// The inspector's captions, titles, field text and placeholders drawn with the palette roles whose
// contrast the palettes guarantee (WCAG 2.1 success criterion 1.4.3, AA; the relative luminance
// and contrast ratio definitions are in ../platform/WcagContrast.h). A caption given a colour of
// its own, or one copied from the palette once and kept after the appearance changes, fails here.

#include "ui/ChartSettingsView.h"

#include "annotations/StoreFixture.h"
#include "platform/AppearancePalettes.h"
#include "platform/AppearanceSettings.h"
#include "platform/ApplicationAppearance.h"

#include "../platform/WcagContrast.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace halvane {
namespace {

/// The highest contrast any pixel of `widget`'s picture, less `inset` pixels at each edge (a field's
/// frame), has against `background`: the ink of its text where the glyph stems are fully covered.
double strongestInkContrast(QWidget* widget, const QColor& background, int inset = 0) {
    const QImage image = widget->grab(widget->rect().adjusted(inset, inset, -inset, -inset))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    double strongest = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            strongest = std::max(strongest, wcag::contrastRatio(QColor(image.pixel(x, y)), background));
        }
    }
    return strongest;
}

class InspectorContrastTest : public annotationtest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(m_settingsFolder.isValid());
        m_settings = std::make_unique<AppearanceSettings>(std::make_unique<QSettings>(
            m_settingsFolder.filePath(QStringLiteral("appearance.ini")), QSettings::IniFormat));
        m_appearance = std::make_unique<ApplicationAppearance>(*m_settings);
        m_store = makeStore();
    }
    void TearDown() override {
        m_view.reset();
        m_store.reset();
        m_appearance->apply(ColorScheme::followSystem);
        StoreFixture::TearDown();
    }

    QLabel* caption(const QString& text) const {
        for (QLabel* label : m_view->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible()) {
                return label;
            }
        }
        ADD_FAILURE() << "no caption " << text.toStdString();
        return nullptr;
    }

    /// Checks every caption, group title, field text and placeholder against the application
    /// palette of the appearance now applied.
    void expectReadableText(const std::string& appearanceName) {
        SCOPED_TRACE(appearanceName);
        const QPalette application = QApplication::palette();
        const QColor window = application.color(QPalette::Window);
        for (const char* text : {"Custom Lists", "Add Custom Line", "Chart title", "Y Axis label"}) {
            SCOPED_TRACE(text);
            QLabel* label = caption(QString::fromLatin1(text));
            ASSERT_NE(label, nullptr);
            const QColor drawn = label->palette().color(label->foregroundRole());
            EXPECT_EQ(drawn, application.color(secondaryTextRole))
                << "drawn in " << drawn.name().toStdString() << ", not the secondary text role";
            EXPECT_EQ(label->palette().color(label->backgroundRole()), window);
            EXPECT_GE(wcag::contrastRatio(drawn, window), wcag::textMinimumRatio);
            EXPECT_GE(strongestInkContrast(label, window), wcag::textMinimumRatio) << "the painted text";
        }
        for (QGroupBox* box : m_view->findChildren<QGroupBox*>()) {
            SCOPED_TRACE(box->title().toStdString());
            const QColor drawn = box->palette().color(QPalette::WindowText);
            EXPECT_EQ(drawn, application.color(QPalette::WindowText));
            EXPECT_GE(wcag::contrastRatio(drawn, window), wcag::textMinimumRatio);
        }
        for (const char* name : {"List name", "Label", "Value", "Chart title"}) {
            SCOPED_TRACE(name);
            QLineEdit* field = nullptr;
            for (QLineEdit* candidate : m_view->findChildren<QLineEdit*>()) {
                field = candidate->accessibleName() == QLatin1String(name) ? candidate : field;
            }
            ASSERT_NE(field, nullptr);
            ASSERT_FALSE(field->placeholderText().isEmpty());
            const QPalette palette = field->palette();
            EXPECT_EQ(palette.color(QPalette::PlaceholderText), application.color(QPalette::PlaceholderText));
            EXPECT_GE(
                wcag::contrastRatio(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)),
                wcag::placeholderMinimumRatio);
            EXPECT_GE(wcag::contrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)),
                      wcag::textMinimumRatio);
            // The field shows its placeholder while empty: its painted ink must read too.
            ASSERT_TRUE(field->text().isEmpty());
            EXPECT_GE(strongestInkContrast(field, palette.color(QPalette::Base)),
                      wcag::placeholderMinimumRatio);
        }
    }

    QTemporaryDir m_settingsFolder;
    std::unique_ptr<AppearanceSettings> m_settings;
    std::unique_ptr<ApplicationAppearance> m_appearance;
    std::unique_ptr<ChartSettingsStore> m_store;
    std::unique_ptr<ChartSettingsView> m_view;
};

TEST_F(InspectorContrastTest, ADarkInspectorDrawsItsCaptionsAndPlaceholdersReadably) {
    m_appearance->apply(ColorScheme::dark);
    m_view = std::make_unique<ChartSettingsView>(m_store.get());
    m_view->resize(320, 900);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    expectReadableText("dark");
}

// The appearance changes while the inspector is open: the captions follow the new palette.
TEST_F(InspectorContrastTest, CaptionsFollowASwitchOfAppearanceBothWays) {
    m_appearance->apply(ColorScheme::light);
    m_view = std::make_unique<ChartSettingsView>(m_store.get());
    m_view->resize(320, 900);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    expectReadableText("light");
    m_appearance->apply(ColorScheme::dark);
    QApplication::processEvents();
    expectReadableText("light, then dark");
    m_appearance->apply(ColorScheme::light);
    QApplication::processEvents();
    expectReadableText("dark, then light");
}

} // namespace
} // namespace halvane
