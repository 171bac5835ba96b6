#pragma once

// Measurement rows with every value set to something distinct, for the tests of the table, the CSV
// and the window state.

#include "windows/MeasurementRecords.h"

#include <QUuid>

namespace halvane::windowtest {

/// A sidebands measurement of an emission line with a fit, every optional value present.
inline MeasurementRow fullMeasurementRow(const QString& seriesName = QStringLiteral("star.fits")) {
    MeasurementRow row;
    row.id = 1;
    row.seriesId = QUuid::createUuid();
    row.seriesName = seriesName;
    row.seriesColor = SeriesColor::named(PaletteColor::red);
    LineMeasurement& m = row.measurement;
    m.settings.range = Interval{6550.25, 6575.5};
    m.settings.continuumMode = ContinuumMode::sidebands;
    m.settings.sidebandWindows = {Interval{6530, 6540}, Interval{6585, 6595}};
    m.continuum = ContinuumLine{1.5, 0.002, 6562.875};
    m.validSamples = 51;
    m.flux = 12.345678901234;
    m.fluxError = 0.0456789;
    m.equivalentWidth = -8.2304526;
    m.equivalentWidthError = 0.0304;
    m.centroid = 6562.80123456789;
    m.centroidError = 0.0123;
    m.momentSigma = 1.2;
    m.momentFWHM = 2.825784;
    m.fwhm = 2.81;
    m.extreme = 4.1;
    m.extremeWavelength = 6562.75;
    m.continuumAtCentroid = 1.49988;
    m.derSNR = 85.5;
    m.rest = 6562.801;
    m.z = 3.5e-8;
    m.czKmS = 0.0104927;
    GaussianLineFit fit;
    fit.centre = 6562.799;
    fit.centreError = 0.011;
    fit.sigma = 1.19;
    fit.sigmaError = 0.02;
    fit.fwhm = 2.8022358;
    fit.fwhmError = 0.047;
    fit.amplitude = 4.12;
    fit.amplitudeError = 0.05;
    fit.flux = 12.289;
    fit.fluxError = 0.21;
    fit.equivalentWidth = -8.193;
    fit.equivalentWidthError = 0.14;
    fit.reducedChiSquare = 1.07;
    m.gaussian = fit;
    m.noiseSource = NoiseSource::sidebands;
    m.noiseSigma = 0.0123;
    m.flags.set(MeasurementFlag::gap);
    return row;
}

/// An absorption line measured between the ends, without a fit, z or equivalent width.
inline MeasurementRow sparseMeasurementRow(const QString& seriesName = QStringLiteral("other.fits")) {
    MeasurementRow row;
    row.id = 2;
    row.seriesId = QUuid::createUuid();
    row.seriesName = seriesName;
    LineMeasurement& m = row.measurement;
    m.settings.range = Interval{4850, 4870};
    m.flux = -3.5;
    m.fluxError = 0.25;
    m.noiseSigma = 0.5;
    m.noiseSource = NoiseSource::derSnr;
    m.flags.set(MeasurementFlag::continuum);
    m.flags.set(MeasurementFlag::fit);
    return row;
}

} // namespace halvane::windowtest
