/*
 * Writes one LineMeasurement as JSON text by concatenating strings, which fixes the member order.
 * The anonymous helpers build the nested parts: interval pairs, the continuum object, the Gaussian
 * fit or null, and the flag array. measurementJsonMembers strings these together with the
 * top-level numbers. continuumModeName and noiseSourceName supply the spellings that
 * MeasurementJsonReading.cpp compares against, so reading and writing share them.
 */
#include "MeasurementJson.h"

#include "support/JsonText.h"

namespace halvane {

namespace {

QString jsonInterval(const Interval& interval) {
    // An interval is written as a two-number array [lo,hi], the only shape intervalFromJson
    // accepts.
    return u'[' + jsonNumber(interval.lo) + u',' + jsonNumber(interval.hi) + u']';
}

QString jsonName(const QString& name) {
    return jsonStringLiteral(name, JsonEscaping::lineSafe);
}

// Windows only shape a sideband continuum; for the other modes they would describe nothing used.
QString continuumObject(const LineMeasurement& measurement) {
    const LineMeasurementSettings& settings = measurement.settings;
    QString windows;
    if (settings.continuumMode == ContinuumMode::sidebands) {
        for (const Interval& window : settings.sidebandWindows) {
            // A comma goes only between windows, so no windows gives "windows":[]. The ends and
            // normalised modes always write that empty list.
            if (!windows.isEmpty()) {
                windows += u',';
            }
            windows += jsonInterval(window);
        }
    }
    // c0, c1 and pivot are written for every mode.
    return u"{\"mode\":" + jsonName(continuumModeName(settings.continuumMode)) + u",\"c0\":" +
           jsonNumber(measurement.continuum.c0) + u",\"c1\":" + jsonNumber(measurement.continuum.c1) +
           u",\"pivot\":" + jsonNumber(measurement.continuum.pivot) + u",\"windows\":[" + windows + u"]}";
}

QString gaussianObject(const std::optional<GaussianLineFit>& fit) {
    if (!fit) {
        return QStringLiteral("null");
    }
    QString text;
    text += u"{\"centre\":" + jsonNumber(fit->centre);
    text += u",\"centreError\":" + jsonNumber(fit->centreError);
    text += u",\"sigma\":" + jsonNumber(fit->sigma);
    text += u",\"sigmaError\":" + jsonNumber(fit->sigmaError);
    text += u",\"fwhm\":" + jsonNumber(fit->fwhm);
    text += u",\"fwhmError\":" + jsonNumber(fit->fwhmError);
    text += u",\"amplitude\":" + jsonNumber(fit->amplitude);
    text += u",\"amplitudeError\":" + jsonNumber(fit->amplitudeError);
    text += u",\"flux\":" + jsonNumber(fit->flux);
    text += u",\"fluxError\":" + jsonNumber(fit->fluxError);
    // The fit's equivalent width, its error and the reduced χ² may be absent, and are then written
    // as null. The other fit members go through jsonNumber as plain doubles.
    text += u",\"equivalentWidth\":" + measurementNumberText(fit->equivalentWidth);
    text += u",\"equivalentWidthError\":" + measurementNumberText(fit->equivalentWidthError);
    text += u",\"reducedChiSquare\":" + measurementNumberText(fit->reducedChiSquare);
    text += u'}';
    return text;
}

QString flagArray(MeasurementFlags flags) {
    QString text = QStringLiteral("[");
    for (const QString& name : measurementFlagNames(flags)) {
        // A size above 1 means a name already follows the opening bracket. For example, gap and
        // fit give ["gap","fit"].
        if (text.size() > 1) {
            text += u',';
        }
        text += jsonName(name);
    }
    return text + u']';
}

} // namespace

QString continuumModeName(ContinuumMode mode) {
    switch (mode) {
    case ContinuumMode::ends:
        return QStringLiteral("ends");
    case ContinuumMode::sidebands:
        return QStringLiteral("sidebands");
    case ContinuumMode::normalised:
        return QStringLiteral("normalised");
    }
    // Reached only for a value outside the enum's cases, which is then written as ends.
    return QStringLiteral("ends");
}

QString noiseSourceName(NoiseSource source) {
    switch (source) {
    case NoiseSource::sidebands:
        return QStringLiteral("sidebands");
    case NoiseSource::derSnr:
        return QStringLiteral("derSnr");
    }
    // As above, an out-of-range source falls back to derSnr.
    return QStringLiteral("derSnr");
}

QString measurementNumberText(std::optional<double> value) {
    return value ? jsonNumber(*value) : QStringLiteral("null");
}

QString measurementJsonMembers(const LineMeasurement& m) {
    QString text;
    text += u"\"range\":" + jsonInterval(m.settings.range);
    text += u",\"continuum\":" + continuumObject(m);
    // Counts are written as integers. Flux, extreme and extremeWavelength are never null, unlike
    // the optional values around them.
    text += u",\"validSamples\":" + QString::number(m.validSamples);
    text += u",\"maskedSamples\":" + QString::number(m.maskedSamples);
    text += u",\"flux\":" + jsonNumber(m.flux);
    text += u",\"fluxError\":" + measurementNumberText(m.fluxError);
    text += u",\"equivalentWidth\":" + measurementNumberText(m.equivalentWidth);
    text += u",\"equivalentWidthError\":" + measurementNumberText(m.equivalentWidthError);
    text += u",\"centroid\":" + measurementNumberText(m.centroid);
    text += u",\"centroidError\":" + measurementNumberText(m.centroidError);
    text += u",\"momentFWHM\":" + measurementNumberText(m.momentFWHM);
    text += u",\"fwhm\":" + measurementNumberText(m.fwhm);
    text += u",\"extreme\":" + jsonNumber(m.extreme);
    text += u",\"extremeWavelength\":" + jsonNumber(m.extremeWavelength);
    text += u",\"continuumAtCentroid\":" + measurementNumberText(m.continuumAtCentroid);
    text += u",\"derSNR\":" + measurementNumberText(m.derSNR);
    text += u",\"rest\":" + measurementNumberText(m.rest);
    text += u",\"z\":" + measurementNumberText(m.z);
    text += u",\"czKmS\":" + measurementNumberText(m.czKmS);
    text += u",\"gaussian\":" + gaussianObject(m.gaussian);
    // The source is written by name, and readNoise matches that name back against noiseSourceName.
    text += u",\"noise\":{\"source\":" + jsonName(noiseSourceName(m.noiseSource)) + u",\"sigma\":" +
            jsonNumber(m.noiseSigma) + u'}';
    text += u",\"flags\":" + flagArray(m.flags);
    return text;
}

} // namespace halvane
