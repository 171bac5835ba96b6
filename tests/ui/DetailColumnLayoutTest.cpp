// The plot area is a stack from the top: a message shown without a plot sits at the top of the
// column, not in its middle.

#include "ui/ContentView.h"

#include "ContentViewFixture.h"
#include "support/WaitUntil.h"
#include "windows/OpenFileCoordinator.h"
#include "windows/PlotWindowSnapshotStore.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace halvane;

namespace {

class DetailColumnLayoutTest : public windowtest::ContentViewFixture {
protected:
    void SetUp() override {
        ContentViewFixture::SetUp();
        showContentView(QSize(1200, 800));
        ASSERT_FALSE(HasFatalFailure());
    }

    QLabel* messageLabel(const QString& accessibleName) const {
        for (QLabel* label : m_view->findChildren<QLabel*>()) {
            if (label->accessibleName() == accessibleName) {
                return label;
            }
        }
        return nullptr;
    }

    /// The first row of `column`'s picture, from the top, in which any pixel differs from the
    /// column's background: where the first text begins.
    static int firstInkRow(QWidget* column) {
        const QImage image = column->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = column->palette().color(QPalette::Window).rgb();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    return y;
                }
            }
        }
        return -1;
    }
};

TEST_F(DetailColumnLayoutTest, AnErrorWithoutAPlotIsShownAtTheTopOfTheColumn) {
    m_view->handleImport({m_root.filePath(QStringLiteral("missing.fits"))});
    QLabel* error = messageLabel(QStringLiteral("Error"));
    ASSERT_NE(error, nullptr);
    WAIT_UNTIL(error->isVisible());
    QWidget* column = error->parentWidget();
    ASSERT_GT(column->height(), 500) << "a tall column, so that centring would show";

    const int topMargin = column->layout()->contentsMargins().top();
    const QPoint labelTop = error->mapTo(column, QPoint(0, 0));
    EXPECT_LE(labelTop.y(), topMargin) << "the message's box starts at the column's top";
    const int inkTop = firstInkRow(column);
    ASSERT_GE(inkTop, 0) << "the column shows the message";
    EXPECT_LE(inkTop, topMargin + error->fontMetrics().height()) << "its first line of text is at the top";
}

} // namespace
