/*
 * Tests hasSameDrawnContent, which decides whether two SpectrumChartInputs would draw the same
 * chart. baseInputs builds one set of inputs with every optional part filled. Each Change names
 * one field and applies one edit to a copy of that set. One test requires every listed edit to
 * make the comparison false in both argument orders. A second requires the listed edits to leave
 * it true. A third checks that NaN and infinite values compare equal to themselves while a real
 * difference still counts.
 */
#include "plot/SpectrumChartInputs.h"

#include "plot/ChartTestSeries.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace halvane;

namespace {

// Every optional part is filled: one velocity overlay, one spectral line, and a measurement
// overlay with line range, continuum and Gaussian. That way each Change below has something to
// alter or reset, and a reset always turns a present value into an absent one.
SpectrumChartInputs baseInputs() {
    SpectrumChartInputs inputs;
    inputs.series = {charttest::makeSeries({{6500.0, 1.0}, {6600.0, 2.0}})};
    inputs.xDomain = {6500.0, 6600.0};
    inputs.sourceXDomain = {6500.0, 6600.0};
    inputs.yDomain = Interval{0.95, 2.05};
    inputs.xLabelFormatter = [](double value) { return QString::number(value); };
    inputs.dataVersion = 7;
    // The base is in velocity mode, so the reference wavelength and velocity domain are live
    // payload; the "xAxisMode reference" and "xAxisMode domain" changes below depend on that.
    inputs.view.xAxisMode = PlotXAxisMode::velocity(6562.8, {-500.0, 500.0});
    inputs.view.velocityOverlays = {{makeRandomUuid(), QStringLiteral("H\u03B1"), 6562.8, {-500.0, 500.0}}};
    inputs.view.normaliseVelocityOverlays = true;
    inputs.view.velocityOverlayYShift = 0.5;
    inputs.spectralLines = {{makeRandomUuid(), QStringLiteral("H\u03B1"), {6562.8}, true, false}};
    inputs.annotationXDomain = {6550.0, 6575.0};
    MeasurementOverlay overlay;
    overlay.sidebandWindows = {{6510.0, 6530.0}, {6590.0, 6598.0}};
    overlay.continuumWindows = {{6500.0, 6520.0}};
    overlay.lineRange = Interval{6550.0, 6575.0};
    overlay.continuum = ContinuumLine{1.2, 0.001, 6562.5};
    overlay.gaussian = GaussianCurve{0.8, 6562.8, 2.5};
    overlay.color = SeriesColor::rgb(0x336699);
    inputs.measurementOverlay = overlay;
    return inputs;
}

// field is only the text streamed into a failing expectation; apply edits the copy it is given in
// place.
struct Change {
    const char* field;
    std::function<void(SpectrumChartInputs&)> apply;
};

} // namespace

TEST(HasSameDrawnContent, EveryComparedFieldCounts) {
    // Each entry edits exactly one field. "overlay added" appends a duplicate of the existing
    // overlay, so a list that merely grows by an equal element must still count as different.
    const Change changes[] = {
        {"dataVersion", [](SpectrumChartInputs& i) { ++i.dataVersion; }},
        {"xDomain", [](SpectrumChartInputs& i) { i.xDomain.hi += 1.0; }},
        {"sourceXDomain", [](SpectrumChartInputs& i) { i.sourceXDomain.lo -= 1.0; }},
        {"xAxisMode case", [](SpectrumChartInputs& i) { i.view.xAxisMode = PlotXAxisMode::wavelength(); }},
        {"xAxisMode reference",
         [](SpectrumChartInputs& i) { i.view.xAxisMode.referenceWavelength += 0.001; }},
        {"xAxisMode domain", [](SpectrumChartInputs& i) { i.view.xAxisMode.velocityDomainKmS.lo = -400.0; }},
        {"overlay added",
         [](SpectrumChartInputs& i) { i.view.velocityOverlays.push_back(i.view.velocityOverlays[0]); }},
        {"overlay label",
         [](SpectrumChartInputs& i) { i.view.velocityOverlays[0].label = QStringLiteral("x"); }},
        {"overlay id", [](SpectrumChartInputs& i) { i.view.velocityOverlays[0].id = makeRandomUuid(); }},
        {"overlay domain",
         [](SpectrumChartInputs& i) { i.view.velocityOverlays[0].velocityDomainKmS.hi = 1.0; }},
        {"normaliseVelocityOverlays",
         [](SpectrumChartInputs& i) { i.view.normaliseVelocityOverlays = false; }},
        {"velocityOverlayYShift", [](SpectrumChartInputs& i) { i.view.velocityOverlayYShift = 0.0; }},
        {"line enabled", [](SpectrumChartInputs& i) { i.spectralLines[0].isEnabled = false; }},
        {"line removed", [](SpectrumChartInputs& i) { i.spectralLines.clear(); }},
        {"annotationXDomain", [](SpectrumChartInputs& i) { i.annotationXDomain.lo += 0.5; }},
        {"measurements hidden", [](SpectrumChartInputs& i) { i.measurementOverlay.reset(); }},
        {"sideband window moved",
         [](SpectrumChartInputs& i) { i.measurementOverlay->sidebandWindows[1].hi = 6599.0; }},
        {"sideband window removed",
         [](SpectrumChartInputs& i) { i.measurementOverlay->sidebandWindows.pop_back(); }},
        {"continuum window moved",
         [](SpectrumChartInputs& i) { i.measurementOverlay->continuumWindows[0].lo = 6505.0; }},
        {"line range", [](SpectrumChartInputs& i) { i.measurementOverlay->lineRange->lo = 6551.0; }},
        {"no line range", [](SpectrumChartInputs& i) { i.measurementOverlay->lineRange.reset(); }},
        {"continuum level", [](SpectrumChartInputs& i) { i.measurementOverlay->continuum->c0 = 1.1; }},
        {"continuum slope", [](SpectrumChartInputs& i) { i.measurementOverlay->continuum->c1 = 0.0; }},
        {"continuum pivot", [](SpectrumChartInputs& i) { i.measurementOverlay->continuum->pivot = 6560.0; }},
        {"no continuum", [](SpectrumChartInputs& i) { i.measurementOverlay->continuum.reset(); }},
        {"Gaussian amplitude",
         [](SpectrumChartInputs& i) { i.measurementOverlay->gaussian->amplitude = -0.8; }},
        {"Gaussian centre", [](SpectrumChartInputs& i) { i.measurementOverlay->gaussian->centre = 6563.0; }},
        {"Gaussian sigma", [](SpectrumChartInputs& i) { i.measurementOverlay->gaussian->sigma = 2.0; }},
        {"no Gaussian", [](SpectrumChartInputs& i) { i.measurementOverlay->gaussian.reset(); }},
        {"series colour",
         [](SpectrumChartInputs& i) { i.measurementOverlay->color = SeriesColor::rgb(0x336698); }},
    };
    const SpectrumChartInputs base = baseInputs();
    for (const Change& change : changes) {
        // A fresh copy of base for every entry keeps the edits from piling up, so a failure points
        // at exactly one field.
        SpectrumChartInputs changed = base;
        change.apply(changed);
        EXPECT_FALSE(hasSameDrawnContent(base, changed)) << change.field;
        // The reversed call requires the rule to be symmetric, which matters for the resets where
        // one side holds a value and the other holds none.
        EXPECT_FALSE(hasSameDrawnContent(changed, base)) << change.field;
    }
}

TEST(HasSameDrawnContent, FieldsOutsideTheRuleDoNotCount) {
    const Change changes[] = {
        {"series", [](SpectrumChartInputs& i) { i.series.clear(); }},
        {"yDomain", [](SpectrumChartInputs& i) { i.yDomain.reset(); }},
        {"xLabelFormatter", [](SpectrumChartInputs& i) { i.xLabelFormatter = nullptr; }},
        {"zoomDomain",
         [](SpectrumChartInputs& i) {
             // baseInputs leaves zoomDomain unset, so this turns an absent zoom into a present
             // one.
             i.view.zoomDomain = Interval{1.0, 2.0};
         }},
        {"wavelength-mode payload",
         [](SpectrumChartInputs& i) {
             // Both the case and the reference change here. Because a velocity-versus-wavelength
             // switch alone already differs, base is also put in wavelength mode before comparing.
             i.view.xAxisMode = PlotXAxisMode::wavelength();
             i.view.xAxisMode.referenceWavelength = 99.0;
         }},
    };
    // base is not const because the wavelength-mode entry rewrites it inside the loop. That entry
    // is last, so no other entry is compared against the rewritten base; an entry added after it
    // would be.
    SpectrumChartInputs base = baseInputs();
    for (const Change& change : changes) {
        SpectrumChartInputs changed = base;
        change.apply(changed);
        // field is a const char*, so it is wrapped in std::string to compare text rather than
        // pointer addresses.
        if (std::string(change.field) == "wavelength-mode payload") {
            // Payload values mean nothing in wavelength mode: both sides in wavelength mode, different
            // payload.
            base.view.xAxisMode = PlotXAxisMode::wavelength();
        }
        EXPECT_TRUE(hasSameDrawnContent(base, changed)) << change.field;
    }
}

// NaN never equals itself under ==, so a plain field-by-field comparison would report a change
// between identical copies.
TEST(HasSameDrawnContent, BrokenDomainsEqualThemselves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SpectrumChartInputs a = baseInputs();
    a.xDomain = {nan, nan};
    // One interval mixes an infinite end with a NaN end, and more NaNs sit in the overlay shift,
    // continuum slope, Gaussian width and a sideband edge.
    a.annotationXDomain = {-std::numeric_limits<double>::infinity(), nan};
    a.view.velocityOverlayYShift = nan;
    a.measurementOverlay->continuum->c1 = nan;
    a.measurementOverlay->gaussian->sigma = nan;
    a.measurementOverlay->sidebandWindows[0].lo = nan;
    // b is a copy, so it holds the same non-finite values in the same places as a.
    const SpectrumChartInputs b = a;
    EXPECT_TRUE(hasSameDrawnContent(a, b)) << "otherwise a broken domain would re-render on every update";
    SpectrumChartInputs c = a;
    // c differs only by a NaN lower end becoming 0.0, which must still count as a change.
    c.xDomain.lo = 0.0;
    EXPECT_FALSE(hasSameDrawnContent(a, c));
}
