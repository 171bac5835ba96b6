// What the measurement overlay adds to a chart repaint at export size (scale 2): the shaded
// sideband windows and the dashed continuum and Gaussian, for a narrow line in a wide view and for
// a line range that fills the whole plot (one Gaussian vertex per device pixel column, the most
// it ever draws).

#include "plotview/ChartStyle.h"
#include "plotview/MeasurementOverlayPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace halvane;

namespace {

// The export's plot area, in points.
const QRectF exportPlotArea(90, 40, 1440, 820);
const Interval yRange{0.0, 3.0};

MeasurementOverlay overlayOver(Interval lineRange) {
    MeasurementOverlay overlay;
    const double width = lineRange.span();
    overlay.sidebandWindows = {{lineRange.lo - 0.6 * width, lineRange.lo - 0.1 * width},
                               {lineRange.hi + 0.1 * width, lineRange.hi + 0.6 * width}};
    overlay.lineRange = lineRange;
    overlay.continuum = ContinuumLine{1.0, 1e-4, (lineRange.lo + lineRange.hi) / 2.0};
    overlay.gaussian = GaussianCurve{1.2, (lineRange.lo + lineRange.hi) / 2.0, width / 8.0};
    overlay.color = SeriesColor::rgb(0xE07000);
    return overlay;
}

void BM_MeasurementOverlayPaint(benchmark::State& state) {
    // Arg: the view's width in Å around a 45 Å line range at 6562.8 Å.
    const double viewWidth = static_cast<double>(state.range(0));
    const Interval xDomain{6562.8 - viewWidth / 2.0, 6562.8 + viewWidth / 2.0};
    const MeasurementOverlay overlay = overlayOver({6540.0, 6585.0});
    const ChartStyle style = ChartStyle::fromApplication();
    QImage image(3200, 2000, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (auto _ : state) {
        paintMeasurementBands(painter, exportPlotArea, xDomain, overlay, style);
        paintMeasurementCurves(painter, exportPlotArea, xDomain, yRange, overlay, style);
    }
    benchmark::DoNotOptimize(image.constBits());
}

} // namespace

BENCHMARK(BM_MeasurementOverlayPaint)->Arg(3000)->Arg(300)->Arg(45)->Unit(benchmark::kMicrosecond);
