/*
 * Tests the About window built from an AboutInfo: the order, spacing, fonts and plain-text labels
 * of its column, the rounded 72-point icon, its fixed size, dashes for a missing version or build,
 * and what its Support Page button hands to the desktop. The fixture routes https, http and file
 * addresses to a recorder, so a click is checked without opening anything. Widgets are found by
 * text or accessible name, so those strings must stay exactly as the view sets them.
 */
#include "ui/AboutView.h"
#include "support/WaitUntil.h"

#include "platform/AppearancePalettes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace halvane {
namespace {

// Stands in for the browser: records the addresses the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this slot by the name "open" given in SetUp, so it must stay a slot
    // with that name and a QUrl parameter.
    void open(const QUrl& url) { opened.append(url); }
};

// In order: version, build, support address and rights line; the rights line holds markup tags so
// the tests can see that they are shown literally.
const AboutInfo sampleInfo{QStringLiteral("0.1.0"), QStringLiteral("7"),
                           QStringLiteral("https://example.org/help"),
                           QStringLiteral("Copyright <b>2026</b> The Halvane developers")};

// Returns the first label whose text matches exactly, or nullptr, so callers assert on the result
// before using it.
QLabel* labelWithText(const QWidget& view, const QString& text) {
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

class AboutViewTest : public ::testing::Test {
protected:
    // URL handlers are process-wide: each test installs its own recorder, and TearDown removes
    // them so no handler outlives the fixture it points to.
    void SetUp() override {
        for (const char* scheme : {"https", "http", "file"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_browser, "open");
        }
    }
    void TearDown() override {
        for (const char* scheme : {"https", "http", "file"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }

    UrlRecorder m_browser;
};

TEST_F(AboutViewTest, ShowsTheItemsTopToBottomAsPlainText) {
    AboutView view(sampleInfo);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("About Halvane"));

    QLabel* icon = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->accessibleName() == u"Halvane icon") {
            icon = label;
        }
    }
    QLabel* name = labelWithText(view, QStringLiteral("Halvane"));
    QLabel* version = labelWithText(view, QStringLiteral("Version 0.1.0 (7)"));
    auto* support = view.findChild<QPushButton*>();
    QLabel* rights = labelWithText(view, sampleInfo.rightsLine);
    ASSERT_TRUE(icon && name && version && support && rights);
    EXPECT_EQ(support->text(), QStringLiteral("Support Page"));

    // The column: 14 points between items, centred, in that order.
    const QList<QWidget*> column{icon, name, version, support, rights};
    for (qsizetype index = 1; index < column.size(); ++index) {
        SCOPED_TRACE(index);
        const QRect above = column[index - 1]->geometry();
        const QRect below = column[index]->geometry();
        // bottom() is inclusive, so the gap is top minus bottom minus 1: an item ending at y 99
        // and the next starting at 114 are 14 apart.
        EXPECT_EQ(below.top() - above.bottom() - 1, AboutView::itemSpacingPoints);
        // One pixel of slack allows for rounding when an odd width is halved.
        EXPECT_NEAR(below.center().x(), view.width() / 2, 1);
    }
    for (QLabel* label : {name, version, rights}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->accessibleName(), label->text());
    }
    EXPECT_EQ(support->accessibleName(), QStringLiteral("Support Page"));

    // Title larger and semibold; version smaller than the body text; the rights line smaller still.
    const qreal body = view.font().pointSizeF();
    EXPECT_GE(name->font().pointSizeF(), body * 1.4);
    EXPECT_EQ(name->font().weight(), QFont::DemiBold);
    EXPECT_LT(version->font().pointSizeF(), body);
    EXPECT_LT(rights->font().pointSizeF(), version->font().pointSizeF());
    EXPECT_NE(version->palette().color(QPalette::WindowText), name->palette().color(QPalette::WindowText));
}

TEST_F(AboutViewTest, TheIconIsSeventyTwoPointsWithRoundedCorners) {
    AboutView view(sampleInfo);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QList<QLabel*> labels = view.findChildren<QLabel*>();
    const auto icon = std::find_if(labels.begin(), labels.end(),
                                   [](QLabel* label) { return label->accessibleName() == u"Halvane icon"; });
    ASSERT_NE(icon, labels.end());
    const QPixmap pixmap = (*icon)->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    // The device-independent size keeps this check the same at any device pixel ratio.
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(72, 72));
    EXPECT_EQ((*icon)->size(), QSize(72, 72));
    const QImage image = pixmap.toImage();
    // The image is taken as square; corners sampled one pixel inside the edges must be fully
    // transparent, and a point a quarter way down the middle must be opaque.
    const int last = image.width() - 1;
    for (const QPoint corner :
         {QPoint(1, 1), QPoint(last - 1, 1), QPoint(1, last - 1), QPoint(last - 1, last - 1)}) {
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 4)), 255);
}

// The window is exactly as large as its content, at least 420 x 250, and cannot be resized.
TEST_F(AboutViewTest, TheWindowKeepsTheSizeOfItsContent) {
    AboutView view(sampleInfo);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Equal minimum and maximum sizes fix the window, so the resize to 900 x 700 must leave it as
    // shown.
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    EXPECT_GE(view.width(), 420);
    EXPECT_GE(view.height(), 250);
    const QSize shown = view.size();
    view.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(view.size(), shown);

    // The margins around the column are 24 points.
    const QRect icon = view.findChildren<QLabel*>().first()->geometry();
    const QLabel* rights = labelWithText(view, sampleInfo.rightsLine);
    ASSERT_NE(rights, nullptr);
    // The icon is taken as the first QLabel child; its top and the space under the rights line
    // must each be at least the margin.
    EXPECT_GE(icon.top(), AboutView::marginPoints);
    EXPECT_GE(view.height() - rights->geometry().bottom() - 1, AboutView::marginPoints);
}

TEST_F(AboutViewTest, AMissingVersionOrBuildShowsADash) {
    // The view is never shown: the label text is checked straight after construction.
    const AboutView view({QString(), QString(), sampleInfo.supportUrl, sampleInfo.rightsLine});
    EXPECT_NE(labelWithText(view, QStringLiteral("Version - (-)")), nullptr);
}

TEST_F(AboutViewTest, SupportPageOpensTheSupportAddressInTheBrowser) {
    AboutView view(sampleInfo);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.findChild<QPushButton*>(), Qt::LeftButton);
    // The recorder is called during the click itself, so the count can be checked at once.
    ASSERT_EQ(m_browser.opened.size(), 1);
    EXPECT_EQ(m_browser.opened.first(), QUrl(QStringLiteral("https://example.org/help")));
}

// Only a web page is handed to the desktop, whatever address a build was given.
TEST_F(AboutViewTest, ANonWebSupportAddressOpensNothing) {
    // SetUp routes the file scheme too, so this address would be recorded if handed on; nothing
    // recorded means the view declined it.
    AboutView view(
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("file:///etc/passwd"), QString()});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(m_browser.opened.isEmpty());
}

TEST_F(AboutViewTest, SecondaryLinesFollowTheApplicationPalette) {
    AboutView view(sampleInfo);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The application palette is global, so it is put back at the end for later tests.
    const QPalette original = QApplication::palette();
    QApplication::setPalette(darkAppearancePalette());
    const QLabel* version = labelWithText(view, QStringLiteral("Version 0.1.0 (7)"));
    ASSERT_NE(version, nullptr);
    // Waits because a palette change reaches widgets through events; the button text must then
    // take the palette's link colour.
    WAIT_UNTIL_EQ(version->palette().color(QPalette::WindowText), secondaryTextColor(darkAppearancePalette()));
    EXPECT_EQ(view.findChild<QPushButton*>()->palette().color(QPalette::ButtonText),
              darkAppearancePalette().color(QPalette::Link));
    QApplication::setPalette(original);
}

} // namespace
} // namespace halvane

#include "AboutViewTest.moc"
