/*
 * Tests the flux readout text. A hovered flux is written with the label format the y axis picks
 * for its domain, in the given locale, and a missing sample gives the same placeholder as the
 * wavelength readout. Label and accessible name are also pinned.
 */
#include "windows/FluxReadoutRules.h"

#include "plot/AxisFormat.h"
#include "windows/HoverReadoutRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace halvane;

namespace {

TEST(FluxReadoutRules, ValueIsWrittenAsTheYAxisWritesItsLabels) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        std::string name;
        std::optional<double> value;
        OptionalInterval yDomain;
        QLocale locale;
        QString expected;
    };
    // Decimals follow the y domain: a range of 2 gives one decimal and a range of 0.01 gives
    // three. Tiny fluxes switch to scientific notation with two decimals, and with no domain,
    // 2.345 is still written as 2.3.
    const std::vector<Case> cases{
        {"one decimal for a unit range", 0.4321, Interval{0.0, 2.0}, english, QStringLiteral("0.4")},
        {"the locale's decimal comma", 0.4321, Interval{0.0, 2.0}, german, QStringLiteral("0,4")},
        {"more decimals for a narrow range", 1.23456, Interval{1.2, 1.21}, english, QStringLiteral("1.235")},
        {"scientific for tiny fluxes", 3.4567e-15, Interval{0.0, 5e-15}, english, QStringLiteral("3.46E-15")},
        {"a negative value below the axis", -0.26, Interval{-1.0, 1.0}, english, QStringLiteral("-0.3")},
        {"a range chosen by the chart", 2.345, std::nullopt, english, QStringLiteral("2.3")},
        {"no sample", std::nullopt, Interval{0.0, 2.0}, english, hoverReadoutAbsentValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fluxReadoutValue(c.value, c.yDomain, c.locale), c.expected);
    }
}

TEST(FluxReadoutRules, LargeValuesFollowTheAxisGrouping) {
    // Whatever grouping the axis uses for thousands, the readout writes the same text.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const Interval yDomain{0.0, 5000.0};
    // The expected text comes from the axis formatter itself, so this stays true whichever
    // grouping the axis uses.
    EXPECT_EQ(fluxReadoutValue(1500.0, yDomain, locale),
              formatAxisNumber(1500.0, yAxisLabelFormat(yDomain), locale));
}

TEST(FluxReadoutRules, AbsentValueMatchesTheWavelengthReadout) {
    // With no value, the flux and wavelength readouts must give the same placeholder text.
    EXPECT_EQ(fluxReadoutValue(std::nullopt, std::nullopt),
              hoverReadoutValue(PlotXAxisMode::wavelength(), std::nullopt, {}, {}));
    EXPECT_EQ(hoverReadoutAbsentValue(), QStringLiteral("\u2014"));
    EXPECT_EQ(fluxReadoutLabel(), QStringLiteral("Flux:"));
    EXPECT_EQ(fluxReadoutAccessibleName(), QStringLiteral("Flux"));
}

} // namespace
