/*
 * Tests the pure rules behind the plot's pan slider and hover readout. They cover when a pan
 * slider appears, what its range and value are, and how a slider value moves the zoom. They also
 * cover how the hovered x position is written in wavelength or velocity mode. Each table-driven
 * test runs its cases under SCOPED_TRACE so that a failure names its case, and all of them share
 * the data interval and the two axis modes below.
 */
#include "windows/HoverReadoutRules.h"
#include "windows/PanSliderRules.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace halvane;

namespace {

// The data runs 5000..5100, so it is 100 wide, and every pan case is measured against it unless a
// case brings its own.
const Interval source{5000.0, 5100.0};
// A default-constructed mode acts as the wavelength axis here: its readout is written in Å and
// labelled "Wavelength:".
const PlotXAxisMode wavelengthMode;
// The velocity mode is centred on 6562.801, so hovering exactly there reads 0 km/s.
const PlotXAxisMode velocityMode = PlotXAxisMode::velocity(6562.801, Interval{-1500.0, 1500.0});

} // namespace

TEST(PanSliderRules, HiddenWithoutAZoomNarrowerThanTheData) {
    struct Case {
        const char* name;
        PlotXAxisMode mode;
        OptionalInterval zoom;
        Interval source;
    };
    // The slider shows only in wavelength mode, with a zoom whose width is finite and strictly
    // less than the data's width.
    const double infinity = std::numeric_limits<double>::infinity();
    // In the rounding case, 1.0 + 1e-17 equals 1.0 in double, so the zoom and data widths compare
    // equal and no slider appears.
    const Case cases[] = {
        {"velocity mode", velocityMode, Interval{5010.0, 5020.0}, source},
        {"no zoom", wavelengthMode, std::nullopt, source},
        {"zoom covering the data", wavelengthMode, Interval{5000.0, 5100.0}, source},
        {"zoom wider than the data", wavelengthMode, Interval{4900.0, 5200.0}, source},
        {"zoom narrower only by rounding", wavelengthMode, Interval{0.0, 1.0}, Interval{0.0, 1.0 + 1e-17}},
        {"infinite zoom width", wavelengthMode, Interval{5000.0, infinity}, source},
        {"infinite data width", wavelengthMode, Interval{5010.0, 5020.0}, Interval{-infinity, 5100.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panSliderModel(c.mode, c.zoom, c.source), std::nullopt);
    }
}

TEST(PanSliderRules, RangeRunsFromTheDataStartToTheLastFlushPosition) {
    const std::optional<PanSliderModel> model =
        panSliderModel(wavelengthMode, Interval{5030.0, 5040.0}, source);
    ASSERT_TRUE(model);
    // The expected range is 5000 to 5100 − 10 = 5090, where the zoom's right edge meets the data's
    // end. The value 5030 is the zoom's left edge, and 10 is its width of 5040 − 5030.
    EXPECT_EQ(*model, (PanSliderModel{5000.0, 5090.0, 5030.0, 10.0}));
}

TEST(PanSliderRules, SettingAValueKeepsTheWidthInsideTheData) {
    struct Case {
        const char* name;
        double value;
        Interval expected;
    };
    // The value becomes the new left edge, clamped to 5000..5090 with the width of 10 kept. For
    // example, 6000 clamps to 5090 and gives 5090..5100.
    const Case cases[] = {
        {"inside", 5050.0, {5050.0, 5060.0}},
        {"below the start", 4000.0, {5000.0, 5010.0}},
        {"past the end: flush with the data", 6000.0, {5090.0, 5100.0}},
        {"the last position", 5090.0, {5090.0, 5100.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pannedZoomDomain(Interval{5030.0, 5040.0}, source, c.value), OptionalInterval(c.expected));
    }
    // Without a zoom there is nothing to pan, so no domain is returned.
    EXPECT_EQ(pannedZoomDomain(std::nullopt, source, 5050.0), std::nullopt);
}

TEST(HoverReadoutRules, WavelengthValueHasThreeDigitsInTheLocaleWithoutGrouping) {
    struct Case {
        const char* name;
        QLocale locale;
        std::optional<double> hovered;
        QString expected;
    };
    // Wavelengths are written with three decimals, the locale's decimal mark, no grouping and an Å
    // suffix. For example, 12345.6789 rounds to 12345.679 with no thousands separator, and no
    // hover gives an em dash.
    const Case cases[] = {
        {"absent", QLocale::c(), std::nullopt, QStringLiteral("\u2014")},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), 6562.801,
         QStringLiteral("6562.801 \u00C5")},
        {"German decimal comma", QLocale(QLocale::German, QLocale::Germany), 6562.8,
         QStringLiteral("6562,800 \u00C5")},
        {"no thousands separator", QLocale(QLocale::English, QLocale::UnitedStates), 12345.6789,
         QStringLiteral("12345.679 \u00C5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto formatter = makeHoverLabelFormatter(c.locale);
        // The velocity formatter is passed empty because wavelength mode uses only the locale
        // formatter.
        EXPECT_EQ(hoverReadoutValue(wavelengthMode, c.hovered, formatter, {}), c.expected);
    }
}

TEST(HoverReadoutRules, VelocityValueIsTheHoveredWavelengthsVelocity) {
    // This formatter writes whole numbers. At 1.001 × rest the velocity is about 0.001 of the
    // speed of light, roughly 299.8 km/s, which rounds to 300.
    const auto xFormatter = [](double value) { return QLocale::c().toString(value, 'f', 0); };
    EXPECT_EQ(hoverReadoutValue(velocityMode, 6562.801, {}, xFormatter), QStringLiteral("0 km/s"));
    EXPECT_EQ(hoverReadoutValue(velocityMode, 6562.801 * 1.001, {}, xFormatter), QStringLiteral("300 km/s"));
    EXPECT_EQ(hoverReadoutValue(velocityMode, std::nullopt, {}, xFormatter), QStringLiteral("\u2014"));
    // A formatter that gives nothing falls back to the plain format.
    EXPECT_EQ(hoverReadoutValue(velocityMode, 6562.801 * 0.999, {}, [](double) { return QString(); }),
              QStringLiteral("-300 km/s"));
}

TEST(HoverReadoutRules, LabelsNamesAndWidthsFollowTheMode) {
    EXPECT_EQ(hoverReadoutLabel(wavelengthMode), QStringLiteral("Wavelength:"));
    EXPECT_EQ(hoverReadoutLabel(velocityMode), QStringLiteral("Velocity:"));
    EXPECT_EQ(hoverReadoutAccessibleName(wavelengthMode), QStringLiteral("Wavelength"));
    EXPECT_EQ(hoverReadoutAccessibleName(velocityMode), QStringLiteral("Velocity"));
    // The exact widths are pinned, so any change to either mode's value width must be matched
    // here.
    EXPECT_EQ(hoverReadoutValueWidth(wavelengthMode), 86.0);
    EXPECT_EQ(hoverReadoutValueWidth(velocityMode), 96.0);
}
