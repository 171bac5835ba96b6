/*
 * Tests the text forms of measurement rows: the CSV export, the tab-separated copy, single table
 * cells with their sort values, and column titles. The CSV is read back by its own small reader,
 * so the writer's quoting is checked against RFC 4180 rules rather than against itself. Values are
 * looked up by header title, so column order does not affect the value checks. Two sample rows
 * cover defined and undefined values: one has every value set, the other leaves most unset.
 */
#include "windows/MeasurementTableText.h"

#include "MeasurementRowSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace halvane;
using windowtest::fullMeasurementRow;
using windowtest::sparseMeasurementRow;

namespace {

/// An RFC 4180 reader, written apart from the writer: fields and records of a CSV text whose
/// records end in CRLF.
std::vector<QStringList> readCsv(const QString& text) {
    // Walks the text one character at a time with a quoted flag. Inside quotes, a doubled quote is
    // one literal quote, a single quote ends quoting, and commas and line breaks are plain text.
    // Outside quotes, a comma ends a field and only CRLF ends a record; a lone CR or LF stays in
    // the field. Example: a,"b""c" followed by CRLF reads as one record with fields a and b"c.
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The i + 1 bound keeps the look-ahead inside the text when a quote is its last
            // character.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // A quote opens quoting anywhere in a field, not only at its start.
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Leftover text means the final record lacked its CRLF. An empty text passes and yields no
    // records.
    EXPECT_TRUE(field.isEmpty() && record.isEmpty()) << "the last record does not end in CRLF";
    return records;
}

// Exact-title lookup. A missing title fails the test and yields an empty string, and
// QStringList::value also yields empty when the row is too short.
QString fieldNamed(const QStringList& header, const QStringList& fields, const QString& name) {
    const qsizetype column = header.indexOf(name);
    EXPECT_GE(column, 0) << name.toStdString();
    return column >= 0 ? fields.value(column) : QString();
}

} // namespace

// Each name holds something a CSV writer must quote or pass through unchanged: comma, quotes, LF,
// CRLF, markup, non-ASCII, or nothing. The read-back must give exactly three records matching the
// header and field functions, and the Series field must equal the name.
TEST(MeasurementCsv, SurvivesAnyTextInTheSeriesName) {
    const QString names[] = {
        QStringLiteral("plain.fits"),
        QStringLiteral("a,b.fits"),
        QStringLiteral("say \"hi\".fits"),
        QStringLiteral("two\nlines.fits"),
        QStringLiteral("cr\r\nlf.fits"),
        QStringLiteral("<b>bold</b> ünïcødé Hα.fits"),
        QStringLiteral(""),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<MeasurementRow> rows{fullMeasurementRow(name), sparseMeasurementRow()};
        // measurementsCsv yields bytes, decoded here as UTF-8 before reading.
        const std::vector<QStringList> records = readCsv(QString::fromUtf8(measurementsCsv(rows)));
        ASSERT_EQ(records.size(), 3U);
        EXPECT_EQ(records[0], measurementExportHeader());
        EXPECT_EQ(records[1], measurementExportFields(rows[0]));
        EXPECT_EQ(records[2], measurementExportFields(rows[1]));
        EXPECT_EQ(fieldNamed(records[0], records[1], QStringLiteral("Series")), name);
    }
}

// Empty expectations for the sparse row show that unset values are written as empty fields, not as
// a placeholder.
TEST(MeasurementCsv, WritesNumbersWithTenSignificantDigitsAndNullsAsEmptyFields) {
    const std::vector<MeasurementRow> rows{fullMeasurementRow(), sparseMeasurementRow()};
    const std::vector<QStringList> records = readCsv(QString::fromUtf8(measurementsCsv(rows)));
    ASSERT_EQ(records.size(), 3U);
    const QStringList& header = records[0];
    const struct {
        const char* column;
        const char* full;
        const char* sparse;
    } cases[] = {
        {"Range Start (Å)", "6550.25", "4850"},
        {"Range End (Å)", "6575.5", "4870"},
        {"Continuum", "Sidebands", "Ends"},
        {"Flux (intensity·Å)", "12.3456789", "-3.5"},
        {"Flux Error (intensity·Å)", "0.0456789", "0.25"},
        {"W (Å)", "-8.2304526", ""},
        {"W Error (Å)", "0.0304", ""},
        {"Centroid (Å)", "6562.801235", ""},
        {"Centroid Error (Å)", "0.0123", ""},
        {"FWHM (Å)", "2.81", ""},
        {"Moment FWHM (Å)", "2.825784", ""},
        {"Gaussian Centre (Å)", "6562.799", ""},
        {"Gaussian Centre Error (Å)", "0.011", ""},
        {"Gaussian FWHM (Å)", "2.8022358", ""},
        {"Gaussian FWHM Error (Å)", "0.047", ""},
        {"Gaussian Flux (intensity·Å)", "12.289", ""},
        {"Gaussian Flux Error (intensity·Å)", "0.21", ""},
        {"Gaussian W (Å)", "-8.193", ""},
        {"Gaussian W Error (Å)", "0.14", ""},
        {"Reduced Chi-Square", "1.07", ""},
        {"Rest Wavelength (Å)", "6562.801", ""},
        {"z", "3.5e-08", ""},
        {"cz (km/s)", "0.0104927", ""},
        {"Noise Sigma (intensity)", "0.0123", "0.5"},
        {"Noise Source", "sidebands", "DER_SNR"},
        {"Flags", "gap", "continuum fit"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.column);
        const QString column = QString::fromUtf8(testCase.column);
        EXPECT_EQ(fieldNamed(header, records[1], column), QString::fromUtf8(testCase.full));
        EXPECT_EQ(fieldNamed(header, records[2], column), QString::fromUtf8(testCase.sparse));
    }
}

// A tab or newline in the name becomes a space, so each row stays one line of tab-split fields.
TEST(MeasurementCopy, IsTabSeparatedWithAHeaderAndKeepsItsShape) {
    const std::vector<MeasurementRow> rows{fullMeasurementRow(QStringLiteral("tab\there\nand line")),
                                           sparseMeasurementRow()};
    const QString text = measurementsTabSeparatedText(rows);
    ASSERT_TRUE(text.endsWith(u'\n'));
    // chopped(1) drops the final LF, so splitting gives exactly header plus two rows.
    const QStringList lines = text.chopped(1).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split(u'\t'), measurementExportHeader());
    QStringList first = measurementExportFields(rows[0]);
    first[0] = QStringLiteral("tab here and line");
    EXPECT_EQ(lines[1].split(u'\t'), first);
    EXPECT_EQ(lines[2].split(u'\t'), measurementExportFields(rows[1]));
    // With no rows, the text is the header line alone.
    EXPECT_EQ(measurementsTabSeparatedText({}), measurementExportHeader().join(u'\t') + u'\n');
}

// The expected texts show several rules: a value and its error are joined with ±, markup in the
// series name stays literal, and numbers here appear at six significant digits (6562.801235 shows
// as 6562.8). Undefined values give an empty cell.
TEST(MeasurementCells, ShowValuesWithTheirErrorsAndLeaveUndefinedOnesEmpty) {
    const MeasurementRow full = fullMeasurementRow(QStringLiteral("<i>star</i>"));
    const MeasurementRow sparse = sparseMeasurementRow();
    using C = MeasurementColumn;
    const struct {
        C column;
        const char* full;
        const char* sparse;
    } cases[] = {
        {C::series, "<i>star</i>", "other.fits"},
        {C::range, "6550.25–6575.5", "4850–4870"},
        {C::continuum, "Sidebands", "Ends"},
        {C::flux, "12.3457 ± 0.046", "-3.5 ± 0.25"},
        {C::equivalentWidth, "-8.23045 ± 0.03", ""},
        {C::centroid, "6562.8 ± 0.012", ""},
        {C::fwhm, "2.81", ""},
        {C::momentFWHM, "2.82578", ""},
        {C::gaussianCentre, "6562.8 ± 0.011", ""},
        {C::gaussianFWHM, "2.80224 ± 0.047", ""},
        {C::gaussianFlux, "12.289 ± 0.21", ""},
        {C::gaussianEquivalentWidth, "-8.193 ± 0.14", ""},
        {C::reducedChiSquare, "1.07", ""},
        {C::restWavelength, "6562.8", ""},
        {C::redshift, "3.5e-08", ""},
        {C::velocity, "0.0104927", ""},
        {C::noise, "0.0123 (sidebands)", "0.5 (DER_SNR)"},
        {C::flags, "gap", "continuum, fit"},
    };
    // Ties the table to measurementTableColumns, so a column added there fails here until it gets
    // a case.
    ASSERT_EQ(std::size(cases), measurementTableColumns().size());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(measurementColumnTitle(testCase.column).toStdString());
        EXPECT_EQ(measurementCellText(full, testCase.column), QString::fromUtf8(testCase.full));
        EXPECT_EQ(measurementCellText(sparse, testCase.column), QString::fromUtf8(testCase.sparse));
        // A numeric cell sorts by its value, an empty one by nothing.
        if (isNumericMeasurementColumn(testCase.column)) {
            EXPECT_EQ(measurementCellSortValue(sparse, testCase.column).has_value(),
                      *testCase.sparse != '\0');
        } else {
            EXPECT_FALSE(measurementCellSortValue(full, testCase.column).has_value());
        }
    }
    // Sort values are unrounded: 12.345678901234 sorts while the cell shows 12.3457. A range sorts
    // by its start.
    EXPECT_EQ(measurementCellSortValue(full, C::flux), 12.345678901234);
    EXPECT_EQ(measurementCellSortValue(full, C::range), 6550.25);
}

// Titles name the unit in parentheses; reduced chi-square uses a symbol title.
TEST(MeasurementColumns, NameTheirUnits) {
    const struct {
        MeasurementColumn column;
        const char* title;
    } cases[] = {
        {MeasurementColumn::range, "Range (Å)"},       {MeasurementColumn::flux, "Flux (intensity·Å)"},
        {MeasurementColumn::equivalentWidth, "W (Å)"}, {MeasurementColumn::velocity, "cz (km/s)"},
        {MeasurementColumn::reducedChiSquare, "χ²ᵣ"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(measurementColumnTitle(testCase.column), QString::fromUtf8(testCase.title));
    }
}
