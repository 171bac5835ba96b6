#include "plot/SpectrumChartInputs.h"

#include "plot/ChartTestSeries.h"
#include "support/Uuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace halvane;

namespace {

SpectrumChartInputs baseInputs() {
    SpectrumChartInputs inputs;
    inputs.series = {charttest::makeSeries({{6500.0, 1.0}, {6600.0, 2.0}})};
    inputs.xDomain = {6500.0, 6600.0};
    inputs.sourceXDomain = {6500.0, 6600.0};
    inputs.yDomain = Interval{0.95, 2.05};
    inputs.xLabelFormatter = [](double value) { return QString::number(value); };
    inputs.dataVersion = 7;
    inputs.view.xAxisMode = PlotXAxisMode::velocity(6562.8, {-500.0, 500.0});
    inputs.view.velocityOverlays = {{makeRandomUuid(), QStringLiteral("H\u03B1"), 6562.8, {-500.0, 500.0}}};
    inputs.view.normaliseVelocityOverlays = true;
    inputs.view.velocityOverlayYShift = 0.5;
    inputs.spectralLines = {{makeRandomUuid(), QStringLiteral("H\u03B1"), {6562.8}, true, false}};
    inputs.annotationXDomain = {6550.0, 6575.0};
    return inputs;
}

struct Change {
    const char* field;
    std::function<void(SpectrumChartInputs&)> apply;
};

} // namespace

TEST(HasSameDrawnContent, EveryComparedFieldCounts) {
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
    };
    const SpectrumChartInputs base = baseInputs();
    for (const Change& change : changes) {
        SpectrumChartInputs changed = base;
        change.apply(changed);
        EXPECT_FALSE(hasSameDrawnContent(base, changed)) << change.field;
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
             i.view.zoomDomain = Interval{1.0, 2.0};
         }},
        {"wavelength-mode payload",
         [](SpectrumChartInputs& i) {
             i.view.xAxisMode = PlotXAxisMode::wavelength();
             i.view.xAxisMode.referenceWavelength = 99.0;
         }},
    };
    SpectrumChartInputs base = baseInputs();
    for (const Change& change : changes) {
        SpectrumChartInputs changed = base;
        change.apply(changed);
        if (std::string(change.field) == "wavelength-mode payload") {
            // Payload values mean nothing in wavelength mode: both sides in wavelength mode, different
            // payload.
            base.view.xAxisMode = PlotXAxisMode::wavelength();
        }
        EXPECT_TRUE(hasSameDrawnContent(base, changed)) << change.field;
    }
}

TEST(HasSameDrawnContent, BrokenDomainsEqualThemselves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SpectrumChartInputs a = baseInputs();
    a.xDomain = {nan, nan};
    a.annotationXDomain = {-std::numeric_limits<double>::infinity(), nan};
    a.view.velocityOverlayYShift = nan;
    const SpectrumChartInputs b = a;
    EXPECT_TRUE(hasSameDrawnContent(a, b)) << "otherwise a broken domain would re-render on every update";
    SpectrumChartInputs c = a;
    c.xDomain.lo = 0.0;
    EXPECT_FALSE(hasSameDrawnContent(a, c));
}
