/*
 * Describes why a normalisation was refused as a kind plus, for the per-series kinds, the
 * offending series' name. The static factories build each kind so that the name is set only where
 * it belongs. description() turns the pair into the message text.
 */
#pragma once

#include <QString>

namespace halvane {

/// Why a normalisation was refused. The series name is the series' file name.
struct NormalizationError {
    enum class Kind { missingData, invalidMean, invalidScale, missingReference, zeroReference };

    // A default-constructed error therefore reads as a missing reference with no name.
    Kind kind = Kind::missingReference;
    QString seriesName; ///< for missingData, invalidMean and invalidScale; empty otherwise

    static NormalizationError missingData(QString name) { return {Kind::missingData, std::move(name)}; }
    static NormalizationError invalidMean(QString name) { return {Kind::invalidMean, std::move(name)}; }
    static NormalizationError invalidScale(QString name) { return {Kind::invalidScale, std::move(name)}; }
    static NormalizationError missingReference() { return {Kind::missingReference, {}}; }
    static NormalizationError zeroReference() { return {Kind::zeroReference, {}}; }

    /// The user-facing text, shown after "Normalise failed: ".
    QString description() const {
        switch (kind) {
        case Kind::missingData:
            return QStringLiteral("No data points in the selected range for ") + seriesName + u'.';
        case Kind::invalidMean:
            return QStringLiteral("Cannot normalise ") + seriesName +
                   QStringLiteral(": the selected range has a zero or non-finite mean intensity.");
        case Kind::invalidScale:
            return QStringLiteral("Cannot normalise ") + seriesName +
                   QStringLiteral(": the resulting intensity values exceed the supported range.");
        case Kind::missingReference:
            return QStringLiteral("No data points in the selected range for the first series.");
        case Kind::zeroReference:
            return QStringLiteral("Reference series mean is zero in the selected range.");
        }
        // Reached only for a kind value outside the listed enumerators, and it yields an empty
        // message.
        return {};
    }

    // Compares kind and name, so two errors of the same kind for different series are unequal.
    bool operator==(const NormalizationError&) const = default;
};

} // namespace halvane
