// Air and vacuum wavelengths by the IAU standard (Morton 2000, ApJS 130, 403, eq. 8).

#include "frames/AirVacuum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvane {
namespace {

TEST(AirVacuum, RoundTripsReturnTheStartingWavelengthWithin1e10Relative) {
    // Every ångström from 2000 to 25,000 Å, both ways round. Vacuum wavelengths start at 2001 Å: a
    // vacuum 2000.0–2000.65 Å lies below 2000 Å in air, where the way back leaves it unchanged.
    for (double air = 2000.0; air <= 25000.0; air += 1.0) {
        const double back = airFromVacuum(vacuumFromAir(air));
        ASSERT_LE(std::abs(back - air), 1e-10 * air) << "air " << air << " came back as " << back;
    }
    for (double vacuum = 2001.0; vacuum <= 25000.0; vacuum += 1.0) {
        const double back = vacuumFromAir(airFromVacuum(vacuum));
        ASSERT_LE(std::abs(back - vacuum), 1e-10 * vacuum) << "vacuum " << vacuum << " came back as " << back;
    }
}

TEST(AirVacuum, HAlphaInAirIsItsVacuumWavelength) {
    // H-alpha: 6562.80 Å in air, 6564.61 Å in vacuum (the values line lists quote), to 0.01 Å.
    EXPECT_NEAR(vacuumFromAir(6562.80), 6564.61, 0.01);
    EXPECT_NEAR(airFromVacuum(6564.61), 6562.80, 0.01);
}

TEST(AirVacuum, ConversionsMatchTheFormulaEvaluatedIndependently) {
    // Expected values: eq. 8 evaluated with Python's decimal module at 30 significant digits
    // (λ_air = λ_vac / n; for air to vacuum, λ_vac = λ_air · n(λ_vac) iterated 20 times), rounded
    // to 1e-9 Å here. Tolerance 1e-7 Å, far above double rounding (~1e-12 Å) and far below any
    // error in a coefficient (changing one in its last digit moves a value by ≥ 1e-5 Å).
    struct Case {
        double vacuum;
        double air;
        bool bothWays = true; ///< false where the air value lies below 2000 Å and so stays as it is
    };
    const Case cases[] = {
        {2000.0, 1999.352026783, false}, {3000.0, 2999.125549242},  {5000.0, 4998.605522013},
        {6564.61, 6562.797020803},       {10000.0, 9997.259056169}, {25000.0, 24993.180078605},
        {6564.612979998, 6562.80},       {4862.708025296, 4861.35}, {2000.648085757, 2000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vacuum " << c.vacuum << " Å, air " << c.air << " Å");
        EXPECT_NEAR(airFromVacuum(c.vacuum), c.air, 1e-7);
        if (c.bothWays) {
            EXPECT_NEAR(vacuumFromAir(c.air), c.vacuum, 1e-7);
        }
    }
}

TEST(AirVacuum, Below2000AngstromsNothingChangesInEitherDirection) {
    struct Case {
        double wavelength;
        bool converted;
    };
    const Case cases[] = {{1215.67, false}, {1999.999, false}, {2000.0, true}, {2000.001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wavelength << " Å");
        EXPECT_EQ(airFromVacuum(c.wavelength) != c.wavelength, c.converted);
        EXPECT_EQ(vacuumFromAir(c.wavelength) != c.wavelength, c.converted);
        if (c.converted) {
            EXPECT_LT(airFromVacuum(c.wavelength), c.wavelength - 0.6);
            EXPECT_GT(vacuumFromAir(c.wavelength), c.wavelength + 0.6);
        }
    }
}

TEST(AirVacuum, ASeriesIsShownInTheDisplayMediumOnlyWhenBothAreKnown) {
    struct Case {
        Medium series;
        Medium display;
        double expected;
    };
    const double wavelength = 6562.80;
    const Case cases[] = {
        {Medium::air, Medium::vacuum, vacuumFromAir(wavelength)},
        {Medium::vacuum, Medium::air, airFromVacuum(wavelength)},
        {Medium::air, Medium::air, wavelength},
        {Medium::vacuum, Medium::vacuum, wavelength},
        {Medium::unknown, Medium::air, wavelength},
        {Medium::unknown, Medium::vacuum, wavelength},
        {Medium::air, Medium::unknown, wavelength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "series " << static_cast<int>(c.series) << ", display "
                                        << static_cast<int>(c.display));
        EXPECT_EQ(wavelengthInDisplayMedium(wavelength, c.series, c.display), c.expected);
    }
}

} // namespace
} // namespace halvane
