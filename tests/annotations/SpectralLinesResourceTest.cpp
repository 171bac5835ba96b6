// The shipped line catalogue, read from the resource compiled into the annotations library.

#include "annotations/ChartSettingsStore.h"
#include "annotations/LineKey.h"
#include "annotations/SpectralLineParsing.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <vector>

using namespace halvane;

namespace {

// Opens the catalogue at the resource path that ChartSettingsStore reports as its default. When
// the open fails it returns an empty string, so a missing resource shows up as too few parsed
// lines rather than as an error here.
QString catalogueText() {
    QFile file(ChartSettingsStore::defaultCatalogueResourcePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Uses the library's own CSV parser, so each test sees the rows exactly as the store would load
// them.
std::vector<SpectralLineEntry> catalogue() {
    return parseSpectralLineCSV(catalogueText());
}

// Requires both an equal label and an equal wavelength vector, in the same order: "Na I D" with
// {5889.95, 5895.924} does not match a row that lists only 5889.95, nor one that lists the two the
// other way round.
bool hasLine(const std::vector<SpectralLineEntry>& lines, const QString& label,
             const std::vector<double>& wavelengths) {
    for (const SpectralLineEntry& line : lines) {
        if (line.label == label && line.wavelengths == wavelengths) {
            return true;
        }
    }
    return false;
}

TEST(SpectralLinesResource, IsCompiledInAndHoldsAtLeastEightyOpticalLines) {
    const std::vector<SpectralLineEntry> lines = catalogue();
    // ASSERT, not EXPECT, because with an empty or short catalogue the per-line checks below would
    // pass on nothing.
    ASSERT_GE(lines.size(), 80U);
    QSet<QString> keys;
    for (const SpectralLineEntry& line : lines) {
        // QString::size counts UTF-16 units, so the limit of 22 applies to that count.
        EXPECT_LE(line.label.size(), 22) << line.label.toStdString() << " would be shortened on the plot";
        for (const double wavelength : line.wavelengths) {
            // Both bounds are inclusive. A line with several wavelengths must have every one of
            // them inside the range.
            EXPECT_TRUE(wavelength >= 3000.0 && wavelength <= 10000.0)
                << line.label.toStdString() << " at " << wavelength;
        }
        // Duplicates are judged by the key built from label and wavelengths, so the same label at
        // different wavelengths is allowed (the three "Ca II" rows below), while a repeated label
        // with the same wavelengths fails.
        const QString key = lineKey(line.label, line.wavelengths);
        EXPECT_FALSE(keys.contains(key)) << "duplicate row " << key.toStdString();
        keys.insert(key);
    }
}

TEST(SpectralLinesResource, EveryRowIsALineWithThreeDecimalWavelengths) {
    const QString text = catalogueText();
    // Anchored at both ends: the first character is neither a comma nor '#', the label has no
    // comma, then come one or more fields of exactly four digits, a dot and three decimals. "Na I
    // D,5889.950,5895.924" matches; "H-alpha,6562.8" and "X,10000.000" do not.
    const QRegularExpression row(QStringLiteral("^[^,#][^,]*(,\\d{4}\\.\\d{3})+$"));
    int dataRows = 0;
    for (const QString& line : splitTextLines(text)) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        ++dataRows;
        EXPECT_TRUE(row.match(line).hasMatch()) << "row not in catalogue form: " << line.toStdString();
    }
    // Compares the raw data rows with the parsed entries, so a row the parser dropped or split
    // would show up as a count mismatch.
    EXPECT_EQ(dataRows, static_cast<int>(catalogue().size())) << "every data row gives one line";
    // The text is searched as a whole, comment lines included, so naming the source in a '#'
    // header line is enough.
    EXPECT_TRUE(text.contains(QStringLiteral("NIST Atomic Spectra Database"))) << "the source is named";
}

TEST(SpectralLinesResource, AgreesWithEveryVelocityPresetWavelength) {
    // The velocity plot's presets: wavelength and the ion named in the preset's label.
    const struct {
        double wavelength;
        const char* ion;
    } presets[] = {
        {4267.0, "C II"},      {4363.209, "[O III]"},  {4387.929, "He I"},    {4471.479, "He I"},
        {4634.14, "N III"},    {4640.64, "N III"},     {4641.85, "N III"},    {4685.7, "He II"},
        {4861.363, "H-beta"},  {4921.931, "He I"},     {4923.927, "Fe II"},   {4958.911, "[O III]"},
        {5006.843, "[O III]"}, {5015.678, "He I"},     {5018.44, "Fe II"},    {5169.033, "Fe II"},
        {5411.52, "He II"},    {5801.313, "C IV"},     {5811.97, "C IV"},     {5875.62, "He I"},
        {5889.95, "Na I"},     {5895.924, "Na I"},     {6086.97, "[Fe VII]"}, {6300.304, "[O I]"},
        {6347.109, "Si II"},   {6363.776, "[O I]"},    {6371.371, "Si II"},   {6548.05, "[N II]"},
        {6562.801, "H-alpha"}, {6583.45, "[N II]"},    {6678.152, "He I"},    {6825.0, "Raman O VI"},
        {7065.19, "He I"},     {7082.0, "Raman O VI"}, {7231.32, "C II"},     {7236.42, "C II"},
        {7771.944, "O I"},     {7774.166, "O I"},      {7775.388, "O I"},     {8446.36, "O I"},
    };
    const std::vector<SpectralLineEntry> lines = catalogue();
    for (const auto& preset : presets) {
        const QString ion = QString::fromUtf8(preset.ion);
        bool found = false;
        for (const SpectralLineEntry& line : lines) {
            // The label counts as the preset's ion when it equals the ion or starts with the ion
            // and a space: "Na I" accepts "Na I D2" but not "Na II", and "He I" never matches "He
            // II".
            const bool sameIon = line.label == ion || line.label.startsWith(ion + u' ');
            // The match needs exactly one wavelength and uses exact double equality: "4634.140" in
            // the catalogue parses to the same double as 4634.14. The two-wavelength "Na I D" row
            // never satisfies a preset.
            if (sameIon && line.wavelengths == std::vector<double>{preset.wavelength}) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << preset.ion << " " << preset.wavelength << " is missing";
    }
}

TEST(SpectralLinesResource, CoversTheLinesAstronomersLookFor) {
    const std::vector<SpectralLineEntry> lines = catalogue();
    const struct {
        const char* label;
        std::vector<double> wavelengths;
    } required[] = {
        {"H-gamma", {4340.462}},
        {"H-delta", {4101.734}},
        {"H-epsilon", {3970.072}},
        {"P12", {8750.472}},
        {"Na I D", {5889.95, 5895.924}},
        {"Na I D1", {5895.924}},
        {"Na I D2", {5889.95}},
        {"Mg I b", {5167.321, 5172.684, 5183.604}},
        {"Ca II K", {3933.663}},
        {"Ca II H", {3968.469}},
        {"Ca II", {8498.02}},
        {"Ca II", {8542.09}},
        {"Ca II", {8662.14}},
        {"[O II]", {3726.032}},
        {"[O II]", {3728.815}},
        {"[Ne III]", {3868.76}},
        {"[S II]", {6716.44}},
        {"[S II]", {6730.816}},
        {"[Ar III]", {7135.79}},
        {"[O I]", {5577.339}},
        {"C III", {4647.418}},
        {"O2 B band", {6867.19}},
        {"O2 A band", {7593.7}},
    };
    // Each required row must be present exactly as written, with the label and the full wavelength
    // list in order.
    for (const auto& line : required) {
        EXPECT_TRUE(hasLine(lines, QString::fromUtf8(line.label), line.wavelengths)) << line.label;
    }
    const char* families[] = {"He I",  "He II", "C II",       "C IV",    "N II",  "[N II]",
                              "N III", "O I",   "O II",       "[O III]", "Fe II", "[Fe VII]",
                              "S II",  "Si II", "Raman O VI", "H2O band"};
    for (const char* family : families) {
        const QString label = QString::fromUtf8(family);
        // Here the label must equal the family name exactly; a prefix match such as "He I 4471"
        // would not count for "He I".
        const bool present =
            std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.label == label; });
        EXPECT_TRUE(present) << family;
    }
    int paschen = 0;
    for (const SpectralLineEntry& line : lines) {
        // A label counts as a Paschen line when it starts with 'P' followed by a digit, as "P12"
        // does; at least ten of them are required.
        if (line.label.size() >= 2 && line.label.at(0) == u'P' && line.label.at(1).isDigit()) {
            ++paschen;
        }
    }
    EXPECT_GE(paschen, 10) << "Paschen series";
}

} // namespace
