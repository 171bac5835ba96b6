/*
 * Finds a spectrum in a FITS binary table and decodes it. parseTableColumnForm reads one TFORM
 * into a repeat count and byte width. findTableSpectrumLayout uses it to find a wavelength column
 * and an intensity column by TTYPE, measure their byte offsets, and decide whether samples run one
 * per row or as arrays inside a single row. readTableSpectrum takes that layout as given, checks
 * that the data holds every row, decodes big-endian cells with TSCAL and TZERO applied, and passes
 * the samples to collectSpectrumSamples.
 */
#include "FitsBinaryTable.h"

#include "FitsKeywords.h"
#include "SpectrumSampleCollector.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace halvane {

namespace {

// A TFIELDS above this is treated as no spectrum table, which also bounds the TTYPE loop.
constexpr long long maxTableFields = 999;

// Bytes of one element of a type code; 0 for bit arrays (X), whose width is counted in bits.
std::optional<long long> elementBytes(char typeCode) {
    switch (typeCode) {
    case 'L':
    case 'B':
    case 'A':
        return 1;
    case 'I':
        return 2;
    case 'J':
    case 'E':
        return 4;
    case 'K':
    case 'D':
    case 'C':
    case 'P':
        return 8;
    case 'M':
    case 'Q':
        return 16;
    // This zero is never used as a stride: X is not a numeric spectrum code, and
    // parseTableColumnForm sizes X columns from their bit count.
    case 'X':
        return 0;
    default:
        return std::nullopt;
    }
}

// Only these types can hold a wavelength or intensity. Logical, character, complex, bit and
// descriptor columns make findTableSpectrumLayout give no layout.
bool isNumericSpectrumCode(char typeCode) {
    return typeCode == 'B' || typeCode == 'I' || typeCode == 'J' || typeCode == 'K' || typeCode == 'E' ||
           typeCode == 'D';
}

bool hasName(const std::optional<QString>& name, QStringView wanted) {
    return name && name->compare(wanted, Qt::CaseInsensitive) == 0;
}

// The raw value of one big-endian cell.
double cellValue(char typeCode, const uchar* cell) {
    // B is unsigned; I, J and K are signed integers; E and D are IEEE floats whose bits are
    // reinterpreted after the byte swap. Callers pass only codes accepted by
    // isNumericSpectrumCode, so the default branch handles D.
    switch (typeCode) {
    case 'B':
        return double(cell[0]);
    case 'I':
        return double(qFromBigEndian<qint16>(cell));
    case 'J':
        return double(qFromBigEndian<qint32>(cell));
    case 'K':
        return double(qFromBigEndian<qint64>(cell));
    case 'E':
        return double(std::bit_cast<float>(qFromBigEndian<quint32>(cell)));
    default: // 'D'
        return std::bit_cast<double>(qFromBigEndian<quint64>(cell));
    }
}

} // namespace

// Examples: "10E" gives repeat 10 in 40 bytes; "12X" gives 12 bits in 2 bytes; "E" alone means
// repeat 1; "1PE(200)" is accepted with the text after P ignored; "10EX" is rejected.
std::optional<TableColumnForm> parseTableColumnForm(QStringView tform) {
    qsizetype position = 0;
    long long repeat = 0;
    bool hasDigits = false;
    while (position < tform.size() && tform[position] >= u'0' && tform[position] <= u'9') {
        const int digit = tform[position].unicode() - u'0';
        // Tests before multiplying, so a repeat whose next digit would overflow long long is
        // refused.
        if (repeat > (std::numeric_limits<long long>::max() - digit) / 10) {
            return std::nullopt;
        }
        repeat = repeat * 10 + digit;
        hasDigits = true;
        ++position;
    }
    // Digits with no type code after them, or an empty text, are not a form.
    if (position == tform.size()) {
        return std::nullopt;
    }
    const char16_t code = tform[position].unicode();
    const std::optional<long long> width = code < 0x80 ? elementBytes(char(code)) : std::nullopt;
    if (!width) {
        return std::nullopt;
    }
    const bool mayHaveMore = code == u'P' || code == u'Q' || code == u'A';
    if (position + 1 != tform.size() && !mayHaveMore) {
        return std::nullopt;
    }
    TableColumnForm form;
    form.repeat = hasDigits ? repeat : 1;
    form.typeCode = char(code);
    if (code == u'X') {
        form.widthBytes = form.repeat / 8 + (form.repeat % 8 != 0 ? 1 : 0);
    } else if (form.repeat > std::numeric_limits<long long>::max() / *width) {
        return std::nullopt;
    } else {
        form.widthBytes = form.repeat * *width;
    }
    return form;
}

std::optional<TableSpectrumLayout> findTableSpectrumLayout(const FitsHeader& header) {
    const std::optional<long long> axisCount = integerKeyword(header, u"NAXIS"_s);
    const std::optional<long long> rowBytes = integerKeyword(header, u"NAXIS1"_s);
    const std::optional<long long> rowCount = integerKeyword(header, u"NAXIS2"_s);
    const std::optional<long long> fieldCount = integerKeyword(header, u"TFIELDS"_s);
    if (axisCount != 2 || !rowBytes || *rowBytes < 0 || !rowCount || *rowCount < 0 || !fieldCount ||
        *fieldCount < 0 || *fieldCount > maxTableFields) {
        return std::nullopt;
    }

    // The columns by name first; their forms and offsets only up to the later of the two.
    std::optional<int> wavelengthField;
    bool isLog10Wavelength = false;
    std::optional<int> fluxField;
    std::optional<int> fluxPrefixField;
    std::optional<int> specField;
    for (int field = 1; field <= int(*fieldCount); ++field) {
        const std::optional<QString> name = textKeyword(header, u"TTYPE"_s + QString::number(field));
        // The first column whose TTYPE matches any wavelength name wins. LOGLAM marks the axis as
        // log10 of the wavelength.
        if (!wavelengthField) {
            for (const QStringView wavelengthName : {u"WAVE", u"WAVELENGTH", u"LAMBDA", u"AWAV", u"LOGLAM"}) {
                if (hasName(name, wavelengthName)) {
                    wavelengthField = field;
                    isLog10Wavelength = wavelengthName == u"LOGLAM";
                }
            }
        }
        if (!fluxField && hasName(name, u"FLUX")) {
            fluxField = field;
        }
        if (!fluxPrefixField && name && name->startsWith(u"FLUX", Qt::CaseInsensitive)) {
            fluxPrefixField = field;
        }
        if (!specField && hasName(name, u"SPEC")) {
            specField = field;
        }
    }
    // An exact FLUX wins even when a column whose name starts with FLUX comes earlier. SPEC is
    // used only when neither exists.
    const std::optional<int> intensityField = fluxField         ? fluxField
                                              : fluxPrefixField ? fluxPrefixField
                                                                : specField;
    if (!wavelengthField || !intensityField) {
        return std::nullopt;
    }

    TableSpectrumLayout layout;
    layout.isLog10Wavelength = isLog10Wavelength;
    layout.rowBytes = *rowBytes;
    layout.rowCount = *rowCount;
    long long wavelengthRepeat = 0;
    long long intensityRepeat = 0;
    long long offset = 0;
    const int lastField = std::max(*wavelengthField, *intensityField);
    for (int field = 1; field <= lastField; ++field) {
        const QString number = QString::number(field);
        const std::optional<QString> formText = textKeyword(header, u"TFORM"_s + number);
        const std::optional<TableColumnForm> form = formText ? parseTableColumnForm(*formText) : std::nullopt;
        // Every column up to the later one must fit the row, or the offsets mean nothing.
        if (!form || form->widthBytes > *rowBytes - offset) {
            return std::nullopt;
        }
        if (field == *wavelengthField || field == *intensityField) {
            if (!isNumericSpectrumCode(form->typeCode)) {
                return std::nullopt;
            }
            TableColumn column;
            column.offsetBytes = offset;
            column.typeCode = form->typeCode;
            // A missing TZERO or TSCAL defaults to 0 or 1, so the raw cells pass through
            // unchanged.
            column.zero = floatKeyword(header, u"TZERO"_s + number).value_or(0.0);
            column.scale = floatKeyword(header, u"TSCAL"_s + number).value_or(1.0);
            if (field == *wavelengthField) {
                layout.wavelength = column;
                wavelengthRepeat = form->repeat;
            } else {
                layout.intensity = column;
                intensityRepeat = form->repeat;
            }
        }
        // Each width was checked against the space left in the row, so the offset never passes
        // rowBytes and the subtraction above never goes negative.
        offset += form->widthBytes;
    }

    // Example: 4000 rows of scalar E columns give 4000 samples, and one row holding 4000E
    // wavelengths and 4000E fluxes also gives 4000. Repeats that differ, or arrays spread over
    // several rows, give no layout.
    if (wavelengthRepeat == 1 && intensityRepeat == 1) {
        layout.sampleCount = *rowCount;
    } else if (*rowCount == 1 && wavelengthRepeat == intensityRepeat) {
        layout.isOneRowOfArrays = true;
        layout.sampleCount = wavelengthRepeat;
    } else {
        return std::nullopt;
    }
    return layout;
}

Result<ParsedData, FITSError> readTableSpectrum(QByteArrayView hduBytes, const FitsHeader& header,
                                                const TableSpectrumLayout& layout, ParsedMetadata metadata,
                                                QString headerText, int bucketCount, int displayBudget) {
    // Whole rows only, compared by division so that no product of header values can overflow.
    const qsizetype availableBytes = hduBytes.size() - header.dataOffsetBytes;
    // Example: 1000 rows of 16 bytes need 16000 bytes after the data offset. A zero row width
    // skips the check.
    if (availableBytes < 0 || (layout.rowBytes > 0 && layout.rowCount > availableBytes / layout.rowBytes)) {
        return FITSError{FITSError::Kind::invalidData, u"FITS data is shorter than expected."_s};
    }
    const auto* data = reinterpret_cast<const uchar*>(hduBytes.data()) + header.dataOffsetBytes;
    const TableColumn wavelength = layout.wavelength;
    const TableColumn intensity = layout.intensity;
    // Offsets lie within the first row. In the one-row case the whole array lies inside that row,
    // because its width was checked against NAXIS1.
    const uchar* wavelengthCells = data + wavelength.offsetBytes;
    const uchar* intensityCells = data + intensity.offsetBytes;
    // Successive samples are a row apart, or an element apart inside the single row.
    const qsizetype wavelengthStride =
        layout.isOneRowOfArrays ? qsizetype(*elementBytes(wavelength.typeCode)) : qsizetype(layout.rowBytes);
    const qsizetype intensityStride =
        layout.isOneRowOfArrays ? qsizetype(*elementBytes(intensity.typeCode)) : qsizetype(layout.rowBytes);
    const bool isLog10 = layout.isLog10Wavelength;
    // By value, so that the columns' scaling stays in registers while the points are stored.
    const auto sampleAt = [=](qsizetype i) {
        const double axisValue =
            cellValue(wavelength.typeCode, wavelengthCells + i * wavelengthStride) * wavelength.scale +
            wavelength.zero;
        // For LOGLAM the scaled value is a power of ten: 3.6 becomes about 3981.
        return DecodedSample{isLog10 ? std::pow(10.0, axisValue) : axisValue,
                             cellValue(intensity.typeCode, intensityCells + i * intensityStride) *
                                     intensity.scale +
                                 intensity.zero};
    };
    // sampleAt decodes one sample from its index on demand. It goes to the collector with the
    // sample count, the metadata and header text, and the unchanged bucket and display budgets.
    return collectSpectrumSamples<NonFiniteSamples::leaveOut>(qsizetype(layout.sampleCount), sampleAt,
                                                              std::move(metadata), std::move(headerText),
                                                              bucketCount, displayBudget);
}

} // namespace halvane
