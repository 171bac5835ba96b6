/*
 * Looks up keyword values in a parsed header's hash and passes each found value text to the
 * reader's matching conversion, so a missing keyword and an unconvertible one both come back
 * absent. The name and axis helpers build on these lookups and fill gaps with fallbacks: a second
 * keyword, the extension's header, or a fixed default.
 */
#include "FitsKeywords.h"

using namespace Qt::StringLiterals;

namespace halvane {

std::optional<long long> integerKeyword(const FitsHeader& header, const QString& keyword) {
    const auto found = header.keywordValues.constFind(keyword);
    return found == header.keywordValues.cend() ? std::nullopt : fitsIntegerValue(*found);
}

std::optional<double> floatKeyword(const FitsHeader& header, const QString& keyword) {
    const auto found = header.keywordValues.constFind(keyword);
    return found == header.keywordValues.cend() ? std::nullopt : fitsFloatValue(*found);
}

std::optional<QString> textKeyword(const FitsHeader& header, const QString& keyword) {
    const auto found = header.keywordValues.constFind(keyword);
    return found == header.keywordValues.cend() ? std::nullopt : fitsTextValue(*found);
}

std::optional<QString> targetNameOf(const FitsHeader& header) {
    if (std::optional<QString> name = textKeyword(header, u"OBJNAME"_s)) {
        return name;
    }
    return textKeyword(header, u"OBJECT"_s);
}

ParsedMetadata metadataOf(const FitsHeader& primary, const FitsHeader* extension) {
    ParsedMetadata metadata{targetNameOf(primary), textKeyword(primary, u"OBSERVER"_s)};
    if (extension != nullptr) {
        // Each name is taken from the extension only when the primary lacks it, so a primary value
        // always wins over the extension's.
        if (!metadata.targetName) {
            metadata.targetName = targetNameOf(*extension);
        }
        if (!metadata.observerName) {
            metadata.observerName = textKeyword(*extension, u"OBSERVER"_s);
        }
    }
    return metadata;
}

FitsSpectralAxis spectralAxisOf(const FitsHeader& header) {
    FitsSpectralAxis axis;
    axis.referenceValue = floatKeyword(header, u"CRVAL1"_s).value_or(0.0);
    std::optional<double> increment = floatKeyword(header, u"CDELT1"_s);
    if (!increment) {
        increment = floatKeyword(header, u"CD1_1"_s);
    }
    axis.increment = increment.value_or(1.0);
    axis.referencePixel = floatKeyword(header, u"CRPIX1"_s).value_or(1.0);
    // Comparing the optional with 1 is false when DC-FLAG is absent or does not convert, so such a
    // header reads as a linear axis.
    axis.isLogLinear = integerKeyword(header, u"DC-FLAG"_s) == 1;
    return axis;
}

} // namespace halvane
