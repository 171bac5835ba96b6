#pragma once

#include <QString>

namespace halvane {

/// Why a PNG export failed. A cancelled save dialog is not a failure.
struct ExportError {
    enum class Kind { writeFailed, pngEncodingFailed };

    Kind kind = Kind::pngEncodingFailed;
    QString underlyingDescription; ///< writeFailed: the system's description of the write error

    static ExportError writeFailed(QString systemDescription) {
        return ExportError{Kind::writeFailed, std::move(systemDescription)};
    }
    static ExportError pngEncodingFailed() { return ExportError{Kind::pngEncodingFailed, QString()}; }

    /// The text shown to the user.
    QString description() const {
        if (kind == Kind::writeFailed) {
            return QStringLiteral("Failed to write PNG: ") + underlyingDescription;
        }
        return QStringLiteral("Failed to create PNG data for the current plot.");
    }
    bool operator==(const ExportError&) const = default;
};

} // namespace halvane
