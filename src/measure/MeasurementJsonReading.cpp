/*
 * Reads back the JSON that MeasurementJson.cpp writes. measurementFromJson starts from a default
 * LineMeasurement and reads each member through one JsonFields. The nested continuum, gaussian and
 * noise objects get their own JsonFields and pass any failure to the outer one with fail(), so one
 * bad member makes the whole read give nullopt. Mode, source and flag names are compared with the
 * writer's own name functions. readInterval, readContinuum and readNoise leave the defaults when
 * their member is missing.
 */
#include "MeasurementJsonReading.h"

#include "MeasurementJson.h"

#include "support/JsonFields.h"

#include <QJsonArray>

#include <array>
#include <limits>

namespace halvane {

namespace {

constexpr int maxCount = std::numeric_limits<int>::max();

void readContinuum(JsonFields& fields, LineMeasurement& measurement) {
    // A missing continuum object keeps the default mode and coefficients, and no windows.
    const std::optional<QJsonObject> object = fields.object(QLatin1StringView("continuum"));
    if (!object) {
        return;
    }
    JsonFields continuum(*object);
    // Seeded with the current mode's name, which stands when no mode string replaces it, so a
    // missing mode keeps the default.
    QString modeName = continuumModeName(measurement.settings.continuumMode);
    continuum.readString(QLatin1StringView("mode"), modeName);
    // An unknown mode name fails the whole read.
    const std::optional<ContinuumMode> mode = continuumModeFromName(modeName);
    if (!mode) {
        fields.fail();
        return;
    }
    measurement.settings.continuumMode = *mode;
    continuum.readNumber(QLatin1StringView("c0"), measurement.continuum.c0);
    continuum.readNumber(QLatin1StringView("c1"), measurement.continuum.c1);
    continuum.readNumber(QLatin1StringView("pivot"), measurement.continuum.pivot);
    const QJsonArray windows = continuum.array(QLatin1StringView("windows"));
    // A line has a window on either side at most.
    if (windows.size() > 2) {
        fields.fail();
        return;
    }
    for (const QJsonValue window : windows) {
        const std::optional<Interval> interval = intervalFromJson(window);
        if (!interval) {
            fields.fail();
            return;
        }
        // Every window is validated whatever the mode, but only sideband mode keeps them, matching
        // the writer, which writes them only in that mode. They are appended to the default's
        // window list.
        if (*mode == ContinuumMode::sidebands) {
            measurement.settings.sidebandWindows.push_back(*interval);
        }
    }
    // Failures in c0, c1, pivot or windows are recorded on the inner fields and reach the read's
    // result only through this.
    if (!continuum.ok()) {
        fields.fail();
    }
}

void readGaussian(JsonFields& fields, LineMeasurement& measurement) {
    const QJsonValue member = fields.value(QLatin1StringView("gaussian"));
    // A missing member and null both mean no fit.
    if (member.isUndefined() || member.isNull()) {
        measurement.gaussian.reset();
        return;
    }
    JsonFields gaussian(member);
    GaussianLineFit fit;
    gaussian.readNumber(QLatin1StringView("centre"), fit.centre);
    gaussian.readNumber(QLatin1StringView("centreError"), fit.centreError);
    gaussian.readNumber(QLatin1StringView("sigma"), fit.sigma);
    gaussian.readNumber(QLatin1StringView("sigmaError"), fit.sigmaError);
    gaussian.readNumber(QLatin1StringView("fwhm"), fit.fwhm);
    gaussian.readNumber(QLatin1StringView("fwhmError"), fit.fwhmError);
    gaussian.readNumber(QLatin1StringView("amplitude"), fit.amplitude);
    gaussian.readNumber(QLatin1StringView("amplitudeError"), fit.amplitudeError);
    gaussian.readNumber(QLatin1StringView("flux"), fit.flux);
    gaussian.readNumber(QLatin1StringView("fluxError"), fit.fluxError);
    gaussian.readOptionalNumber(QLatin1StringView("equivalentWidth"), fit.equivalentWidth);
    gaussian.readOptionalNumber(QLatin1StringView("equivalentWidthError"), fit.equivalentWidthError);
    gaussian.readOptionalNumber(QLatin1StringView("reducedChiSquare"), fit.reducedChiSquare);
    // The fit is stored only when every member was read, so a half-read fit never replaces the
    // default.
    if (!gaussian.ok()) {
        fields.fail();
        return;
    }
    measurement.gaussian = fit;
}

void readNoise(JsonFields& fields, LineMeasurement& measurement) {
    const std::optional<QJsonObject> object = fields.object(QLatin1StringView("noise"));
    if (!object) {
        return;
    }
    JsonFields noise(*object);
    QString sourceName = noiseSourceName(measurement.noiseSource);
    noise.readString(QLatin1StringView("source"), sourceName);
    // The source must match a written name exactly. Anything else marks the noise object failed;
    // sigma is still read, but the whole read then fails.
    if (sourceName == noiseSourceName(NoiseSource::sidebands)) {
        measurement.noiseSource = NoiseSource::sidebands;
    } else if (sourceName == noiseSourceName(NoiseSource::derSnr)) {
        measurement.noiseSource = NoiseSource::derSnr;
    } else {
        noise.fail();
    }
    noise.readNumber(QLatin1StringView("sigma"), measurement.noiseSigma);
    if (!noise.ok()) {
        fields.fail();
    }
}

void readFlags(JsonFields& fields, LineMeasurement& measurement) {
    constexpr std::array allFlags{MeasurementFlag::gap, MeasurementFlag::continuum,
                                  MeasurementFlag::unresolved, MeasurementFlag::fit};
    // A non-string entry fails the read.
    for (const QJsonValue name : fields.array(QLatin1StringView("flags"))) {
        if (!name.isString()) {
            fields.fail();
            return;
        }
        // A newer build may warn about more; what this one does not know it cannot show.
        for (const MeasurementFlag flag : allFlags) {
            // Each flag's name comes from a one-flag set, whose name list holds exactly that one
            // name, so the spellings live in one place.
            MeasurementFlags single;
            single.set(flag);
            if (measurementFlagNames(single).constFirst() == name.toString()) {
                measurement.flags.set(flag);
            }
        }
    }
}

} // namespace

std::optional<Interval> intervalFromJson(const QJsonValue& value) {
    // Only a two-element array counts as an interval.
    if (!value.isArray() || value.toArray().size() != 2) {
        return std::nullopt;
    }
    const QJsonArray pair = value.toArray();
    const std::optional<double> lo = JsonFields::finiteNumber(pair.at(0));
    const std::optional<double> hi = JsonFields::finiteNumber(pair.at(1));
    // lo must not exceed hi: [5,3] fails, while [3,3] is accepted.
    if (!lo || !hi || *lo > *hi) {
        return std::nullopt;
    }
    return Interval{*lo, *hi};
}

void readInterval(JsonFields& fields, QLatin1StringView key, Interval& out) {
    const QJsonValue member = fields.value(key);
    // A missing key leaves out unchanged; a key that is present but malformed fails the read.
    if (member.isUndefined()) {
        return;
    }
    const std::optional<Interval> interval = intervalFromJson(member);
    if (!interval) {
        fields.fail();
        return;
    }
    out = *interval;
}

std::optional<ContinuumMode> continuumModeFromName(const QString& name) {
    for (const ContinuumMode mode :
         {ContinuumMode::ends, ContinuumMode::sidebands, ContinuumMode::normalised}) {
        // The comparison is exact and case-sensitive, so "Ends" finds no mode.
        if (continuumModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

std::optional<LineMeasurement> measurementFromJson(const QJsonObject& object) {
    JsonFields fields(object);
    LineMeasurement m;
    readInterval(fields, QLatin1StringView("range"), m.settings.range);
    readContinuum(fields, m);
    // Counts are read with the bounds 0 and the largest int.
    fields.readInteger(QLatin1StringView("validSamples"), m.validSamples, 0, maxCount);
    fields.readInteger(QLatin1StringView("maskedSamples"), m.maskedSamples, 0, maxCount);
    fields.readNumber(QLatin1StringView("flux"), m.flux);
    fields.readOptionalNumber(QLatin1StringView("fluxError"), m.fluxError);
    fields.readOptionalNumber(QLatin1StringView("equivalentWidth"), m.equivalentWidth);
    fields.readOptionalNumber(QLatin1StringView("equivalentWidthError"), m.equivalentWidthError);
    fields.readOptionalNumber(QLatin1StringView("centroid"), m.centroid);
    fields.readOptionalNumber(QLatin1StringView("centroidError"), m.centroidError);
    fields.readOptionalNumber(QLatin1StringView("momentFWHM"), m.momentFWHM);
    fields.readOptionalNumber(QLatin1StringView("fwhm"), m.fwhm);
    fields.readNumber(QLatin1StringView("extreme"), m.extreme);
    fields.readNumber(QLatin1StringView("extremeWavelength"), m.extremeWavelength);
    fields.readOptionalNumber(QLatin1StringView("continuumAtCentroid"), m.continuumAtCentroid);
    fields.readOptionalNumber(QLatin1StringView("derSNR"), m.derSNR);
    fields.readOptionalNumber(QLatin1StringView("rest"), m.rest);
    fields.readOptionalNumber(QLatin1StringView("z"), m.z);
    fields.readOptionalNumber(QLatin1StringView("czKmS"), m.czKmS);
    readGaussian(fields, m);
    readNoise(fields, m);
    readFlags(fields, m);
    // One check at the end covers every read above, including the helpers' fail() calls.
    if (!fields.ok()) {
        return std::nullopt;
    }
    return m;
}

} // namespace halvane
