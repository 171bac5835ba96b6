// Declared wavelength units: every accepted spelling, the conversions to ångströms, the log axis and
// the display units. Factors are the SI definitions (1 Å = 0.1 nm = 1e-4 µm = 1e-10 m = 1e-8 cm).

#include "frames/WavelengthUnit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvane {
namespace {

// Builds a unit string from a chosen micro character followed by ASCII text, so both the Greek mu
// and the micro sign spellings are tested; micro("m", 0x00B5) is "µm".
QString micro(const char* rest, char16_t microCharacter) {
    return QString(QChar(microCharacter)) + QString::fromUtf8(rest);
}

// Matching ignores case and surrounding spaces, yet declaredText keeps the text exactly as
// written, padding and case included ("  Angstrom  " stays padded).
TEST(WavelengthUnit, EachAcceptedSpellingNamesItsUnitAndKeepsTheTextAsWritten) {
    struct Case {
        QString text;
        WavelengthUnitKind expected;
    };
    // "A" and "a" both mean ångström, and "m" and "M" both mean metre. Scaled units other than
    // those listed ("mm", "km"), compound units ("Angstrom/s"), non-wavelength units and a bare
    // "0.1" are all unknown rather than converted.
    const Case cases[] = {
        {QStringLiteral("Angstrom"), WavelengthUnitKind::angstrom},
        {QStringLiteral("ANGSTROM"), WavelengthUnitKind::angstrom},
        {QStringLiteral("angstroms"), WavelengthUnitKind::angstrom},
        {QStringLiteral("Angstroem"), WavelengthUnitKind::angstrom},
        {QStringLiteral("A"), WavelengthUnitKind::angstrom},
        {QStringLiteral("a"), WavelengthUnitKind::angstrom},
        {QStringLiteral("0.1 nm"), WavelengthUnitKind::angstrom},
        {QStringLiteral("  Angstrom  "), WavelengthUnitKind::angstrom},
        {QStringLiteral("nm"), WavelengthUnitKind::nanometre},
        {QStringLiteral("NM "), WavelengthUnitKind::nanometre},
        {QStringLiteral("um"), WavelengthUnitKind::micrometre},
        {QStringLiteral("micron"), WavelengthUnitKind::micrometre},
        {QStringLiteral("Microns"), WavelengthUnitKind::micrometre},
        {micro("m", 0x03BC), WavelengthUnitKind::micrometre}, // Greek small mu
        {micro("m", 0x00B5), WavelengthUnitKind::micrometre}, // micro sign
        {micro("M", 0x00B5), WavelengthUnitKind::micrometre},
        {QStringLiteral("m"), WavelengthUnitKind::metre},
        {QStringLiteral("M"), WavelengthUnitKind::metre},
        {QStringLiteral("cm"), WavelengthUnitKind::centimetre},
        {QStringLiteral("Hz"), WavelengthUnitKind::unknown},
        {QStringLiteral("km"), WavelengthUnitKind::unknown},
        {QStringLiteral("pixel"), WavelengthUnitKind::unknown},
        {QStringLiteral("Angstrom/s"), WavelengthUnitKind::unknown},
        {QStringLiteral("mm"), WavelengthUnitKind::unknown},
        {QStringLiteral("0.1"), WavelengthUnitKind::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The case's text is passed unchanged, so the padded spellings exercise the trimming.
        const WavelengthUnit unit = parseWavelengthUnit(c.text);
        EXPECT_EQ(unit.kind, c.expected);
        EXPECT_EQ(unit.declaredText, c.text);
    }
}

// No unit (a missing keyword gives a default WavelengthUnit; a blank one gives none) and an
// unrecognised unit both have no factor, and values in either are treated as already in ångströms.
TEST(WavelengthUnit, AMissingOrBlankUnitIsNoneAndLeavesValuesAsTheyAre) {
    EXPECT_EQ(parseWavelengthUnit(std::nullopt), WavelengthUnit{});
    EXPECT_EQ(parseWavelengthUnit(QStringLiteral("   ")).kind, WavelengthUnitKind::none);
    EXPECT_EQ(angstromsPerUnit(WavelengthUnitKind::none), std::nullopt);
    EXPECT_EQ(angstromsPerUnit(WavelengthUnitKind::unknown), std::nullopt);
    EXPECT_EQ(angstromsFromDeclaredUnit(4321.5, WavelengthUnitKind::none), 4321.5);
    EXPECT_EQ(angstromsFromDeclaredUnit(4321.5, WavelengthUnitKind::unknown), 4321.5);
}

TEST(WavelengthUnit, ValuesInEachUnitBecomeTheSameAngstroms) {
    // H-alpha's 6563 Å written in each unit.
    struct Case {
        const char* text;
        double value;
    };
    // Each value is 6563 Å in its unit: 656.3 nm × 10, 0.6563 µm × 1e4, 6.563e-7 m × 1e10.
    const Case cases[] = {{"Angstrom", 6563.0}, {"0.1 nm", 6563.0}, {"nm", 656.3},
                          {"um", 0.6563},       {"m", 6.563e-7},    {"cm", 6.563e-5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WavelengthUnitKind kind = parseWavelengthUnit(QString::fromUtf8(c.text)).kind;
        // The tolerance is relative: 6563 × 1e-14 is about 6.6e-11 Å.
        EXPECT_NEAR(angstromsFromDeclaredUnit(c.value, kind), 6563.0, 6563.0 * 1e-14);
    }
}

// The axis value is a power of ten in the declared unit and the unit factor comes after it: 2.0 in
// nanometres is 10^2 = 100 nm, then × 10 = 1000 Å. With no unit the power of ten is already
// ångströms.
TEST(WavelengthUnit, ALogAxisAppliesTheUnitAfterThePowerOfTen) {
    // log10 of 1000 Å in each unit: 3 (Å), 2 (nm), -1 (µm), -7 (m), -5 (cm); and 10^3.5 = 1000·√10.
    struct Case {
        WavelengthUnitKind kind;
        double log10Value;
        double expectedAngstroms;
    };
    const Case cases[] = {
        {WavelengthUnitKind::angstrom, 3.0, 1000.0},
        {WavelengthUnitKind::nanometre, 2.0, 1000.0},
        {WavelengthUnitKind::micrometre, -1.0, 1000.0},
        {WavelengthUnitKind::metre, -7.0, 1000.0},
        {WavelengthUnitKind::centimetre, -5.0, 1000.0},
        {WavelengthUnitKind::angstrom, 3.5, 1000.0 * std::sqrt(10.0)},
        {WavelengthUnitKind::nanometre, 2.5, 1000.0 * std::sqrt(10.0)},
        {WavelengthUnitKind::none, 3.5, 1000.0 * std::sqrt(10.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", log10 " << c.log10Value);
        // A relative tolerance of 1e-13, since 10^x itself rounds.
        EXPECT_NEAR(angstromsFromLog10(c.log10Value, c.kind), c.expectedAngstroms,
                    c.expectedAngstroms * 1e-13);
    }
}

// The Å sign (U+00C5) and µm with the micro sign (U+00B5) are the display symbols. 5000 Å is 500
// nm and 0.5 µm, and each converts back to 5000 Å.
TEST(WavelengthUnit, DisplayUnitsHaveTheirSymbolsAndConvertBothWays) {
    struct Case {
        DisplayUnit unit;
        QString symbol;
        double valueOf5000Angstroms;
    };
    const Case cases[] = {
        {DisplayUnit::angstrom, QString(QChar(0x00C5)), 5000.0},
        {DisplayUnit::nanometre, QStringLiteral("nm"), 500.0},
        {DisplayUnit::micrometre, QString(QChar(0x00B5)) + u'm', 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol.toStdString());
        EXPECT_EQ(displayUnitSymbol(c.unit), c.symbol);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the factors here must
        // round-trip almost exactly.
        EXPECT_DOUBLE_EQ(displayValueFromAngstroms(5000.0, c.unit), c.valueOf5000Angstroms);
        EXPECT_DOUBLE_EQ(angstromsFromDisplayValue(c.valueOf5000Angstroms, c.unit), 5000.0);
    }
}

} // namespace
} // namespace halvane
