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

/// How far the search for a header's END card got in the bytes at hand.
struct HeaderEndSearch {
    enum class Kind {
        found,    ///< `offsetBytes` is the offset of the END card
        nonAscii, ///< the card at `offsetBytes`, before any END, holds a non-ASCII byte
        notYet,   ///< no END among the whole cards at hand: `offsetBytes` bytes of cards were searched
    };
    Kind kind = Kind::notYet;
    qsizetype offsetBytes = 0;

    bool operator==(const HeaderEndSearch&) const = default;
};

/// Searches the 80-character cards of `headerBytes` for END, the way parseHeaderCards does, from
/// `fromOffsetBytes` on (a multiple of 80 whose cards an earlier search went through).
HeaderEndSearch findHeaderEnd(QByteArrayView headerBytes, qsizetype fromOffsetBytes = 0);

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
/// No bytes at all fail with invalidHeader "The file is empty.".
Result<ParsedData, FITSError> readFITSSpectrum(QByteArrayView fileBytes, int bucketCount, int displayBudget);

/// The samples of a 1-D image as its header declares them.
struct ImageSampleLayout {
    long long count = 0;      ///< NAXIS1, at least 1
    qsizetype widthBytes = 0; ///< |BITPIX| / 8
    long long bitpix = 0;     ///< 8, 16, 32, 64, -32 or -64

    bool operator==(const ImageSampleLayout&) const = default;
};

/// NAXIS1 and BITPIX of a 1-D image header, checked in the reader's order before it looks at the
/// data: "Missing or invalid NAXIS1 in FITS header.", "Missing BITPIX in FITS header.",
/// "Unsupported BITPIX n." (BITPIX 64 passes here; the reader refuses it once the data is there).
Result<ImageSampleLayout, FITSError> imageSampleLayoutOf(const FitsHeader& header);

/// Reads the 1-D image of one HDU whose NAXIS is 1, from the NAXIS1 check on, as a primary image is
/// read: `hduBytes` runs from the HDU's first card to the end of the file and `header` is its parsed
/// header. The metadata and header text are passed through to the result.
Result<ParsedData, FITSError> readImageHduSpectrum(QByteArrayView hduBytes, const FitsHeader& header,
                                                   NonFiniteSamples policy, ParsedMetadata metadata,
                                                   QString headerText, int bucketCount, int displayBudget);

} // namespace halvane
