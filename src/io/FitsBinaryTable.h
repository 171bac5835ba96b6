#pragma once

#include "FitsReader.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace halvane {

/// A binary table column's TFORMn: a repeat count (1 when not written) and a type code.
struct TableColumnForm {
    long long repeat = 1;
    char typeCode = 'E';
    long long widthBytes = 0; ///< bytes the column takes in a row

    bool operator==(const TableColumnForm&) const = default;
};

/// Parses a TFORMn value "rT" (P and Q descriptors and A strings may be followed by more text).
/// Absent for an unknown type code, an invalid repeat count, other trailing text, or a width that
/// does not fit 64 bits.
std::optional<TableColumnForm> parseTableColumnForm(QStringView tform);

/// One numeric column of a spectrum table, located in the row.
struct TableColumn {
    long long offsetBytes = 0; ///< from the start of the row
    char typeCode = 'E';       ///< B, I, J, K, E or D
    double zero = 0.0;         ///< TZEROn
    double scale = 1.0;        ///< TSCALn

    bool operator==(const TableColumn&) const = default;
};

/// Where a binary table keeps its spectrum.
struct TableSpectrumLayout {
    TableColumn wavelength;
    TableColumn intensity;
    bool isLog10Wavelength = false; ///< a LOGLAM column: log10 of the wavelength
    bool isOneRowOfArrays = false;  ///< one row whose cells hold all samples; else one row a sample
    long long rowBytes = 0;         ///< NAXIS1
    long long rowCount = 0;         ///< NAXIS2
    long long sampleCount = 0;

    bool operator==(const TableSpectrumLayout&) const = default;
};

/// The spectrum columns of a BINTABLE header: the first column named WAVE, WAVELENGTH, LAMBDA, AWAV
/// or LOGLAM, and the column named FLUX, else the first whose name begins with FLUX, else SPEC
/// (names compared ignoring case and surrounding spaces); both of type B, I, J, K, E or D, scalar
/// in every row or arrays of the same length in a single row. Absent when the table is not usable.
std::optional<TableSpectrumLayout> findTableSpectrumLayout(const FitsHeader& header);

/// Reads the spectrum of a usable binary table: `hduBytes` runs from the table's first header card
/// to the end of the file. Samples whose wavelength or intensity is not finite are left out. Fails
/// with "FITS data is shorter than expected." when the file does not hold all rows.
Result<ParsedData, FITSError> readTableSpectrum(QByteArrayView hduBytes, const FitsHeader& header,
                                                const TableSpectrumLayout& layout, ParsedMetadata metadata,
                                                QString headerText, int bucketCount, int displayBudget);

} // namespace halvane
