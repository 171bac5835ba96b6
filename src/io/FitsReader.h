#pragma once

#include "SpectrumSampleCollector.h"
#include "spectrum/SpectrumRecords.h"
#include "support/Result.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

namespace halvane {

/// The parsed header of a FITS primary HDU.
struct FitsHeader {
    QHash<QString, QString> keywordValues; ///< keyword -> value text; a later card replaces an earlier one
    qsizetype dataOffsetBytes = 0;         ///< byte offset of the first sample (a multiple of 2880)
    QString headerText;                    ///< every card up to END, trailing spaces cut, joined by "\n"
};

/// Reads the 80-character cards up to END. Fails with invalidHeader for a missing END card or a
/// non-ASCII byte in a card.
Result<FitsHeader, FITSError> parseHeaderCards(QByteArrayView fileBytes);

/// An integer keyword value: optional sign and decimal digits fitting 64 bits; anything else is absent.
std::optional<long long> fitsIntegerValue(const QString& valueText);

/// A floating keyword value: Fortran "D" exponents become "E", then a whole-text C-locale conversion
/// (decimal, hexadecimal float, inf, nan); leading white space or trailing garbage make it absent.
std::optional<double> fitsFloatValue(const QString& valueText);

/// A text keyword value with white space trimmed; empty is absent.
std::optional<QString> fitsTextValue(const QString& valueText);

/// Reads a 1-D spectrum from the complete bytes of a FITS file (BITPIX 8, 16, 32, -32, -64, with
/// BZERO/BSCALE and a linear CRVAL1/CDELT1 (or CD1_1)/CRPIX1 wavelength axis, log-linear with
/// DC-FLAG = 1). A primary HDU without data (NAXIS = 0) hands over to the first usable extension.
Result<ParsedData, FITSError> readFITSSpectrum(QByteArrayView fileBytes, int bucketCount, int displayBudget);

/// Reads the 1-D image of one HDU whose NAXIS is 1, from the NAXIS1 check on, as a primary image is
/// read: `hduBytes` runs from the HDU's first card to the end of the file and `header` is its parsed
/// header. The metadata and header text are passed through to the result.
Result<ParsedData, FITSError> readImageHduSpectrum(QByteArrayView hduBytes, const FitsHeader& header,
                                                   NonFiniteSamples policy, ParsedMetadata metadata,
                                                   QString headerText, int bucketCount, int displayBudget);

} // namespace halvane
