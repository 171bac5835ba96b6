#pragma once

// Spectrum files written into a temporary folder for the load-path tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace halvane {

namespace spectrumfixtures {

/// Writes `bytes` to `name` inside `folder` and returns the file's path (empty when writing failed,
/// which the caller's load then reports).
inline QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

/// A two-column text spectrum, one "wavelength intensity" line per sample, numbers written exactly.
inline QByteArray textSpectrum(const std::vector<std::pair<double, double>>& samples) {
    QByteArray text;
    for (const auto& [wavelength, intensity] : samples) {
        text += QByteArray::number(wavelength, 'g', 17) + ' ' + QByteArray::number(intensity, 'g', 17) + '\n';
    }
    return text;
}

} // namespace spectrumfixtures

} // namespace halvane
