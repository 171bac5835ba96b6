#pragma once

#include "FitsReader.h"
#include "spectrum/SpectrumRecords.h"

#include <QString>

#include <cmath>
#include <optional>

namespace halvane {

/// An integer keyword of `header` by the integer conversion; absent when missing or not converting.
std::optional<long long> integerKeyword(const FitsHeader& header, const QString& keyword);

/// A floating keyword of `header` by the floating conversion; absent when missing or not converting.
std::optional<double> floatKeyword(const FitsHeader& header, const QString& keyword);

/// A text keyword of `header`, trimmed; absent when missing or empty.
std::optional<QString> textKeyword(const FitsHeader& header, const QString& keyword);

/// The target of one header: OBJNAME, else OBJECT (pipelines name the target there), each under
/// the text rule.
std::optional<QString> targetNameOf(const FitsHeader& header);

/// The names of the primary header, each completed from the extension's header when missing there.
ParsedMetadata metadataOf(const FitsHeader& primary, const FitsHeader* extension = nullptr);

/// The linear wavelength axis of a 1-D image, optionally log-linear.
struct FitsSpectralAxis {
    double referenceValue = 0.0; ///< CRVAL1
    double increment = 1.0;      ///< CDELT1, else CD1_1 (IRAF writes only that one), else 1
    double referencePixel = 1.0; ///< CRPIX1
    bool isLogLinear = false;    ///< DC-FLAG = 1: the axis holds log10 of the wavelength

    /// The axis value of sample i by the linear formula; pixel 1 is the first sample.
    double linearValue(qsizetype i) const {
        return (double(i + 1) - referencePixel) * increment + referenceValue;
    }

    /// The wavelength of sample i: the axis value, or 10 raised to it on a log-linear axis.
    double wavelength(qsizetype i) const {
        const double value = linearValue(i);
        return isLogLinear ? std::pow(10.0, value) : value;
    }
};

/// The spectral axis of a 1-D image header: CRVAL1 = 0, CDELT1 (else CD1_1) = 1 and CRPIX1 = 1 when
/// missing or not converting; log-linear when DC-FLAG converts to the integer 1.
FitsSpectralAxis spectralAxisOf(const FitsHeader& header);

} // namespace halvane
