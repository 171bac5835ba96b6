#pragma once

// Spectrum files and folders written into a temporary folder for the window-layer tests.

#include "io/FitsTestFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>
#include <ostream>
#include <string>

namespace halvane::windowtest {

/// A small catalogue, so that window states do not depend on the shipped one.
inline const QByteArray smallCatalogue = "H-alpha,6562.801\nH-beta,4861.363\n";

/// A three-sample FITS spectrum from 5000 Å in steps of 1 Å, with OBJNAME when `targetName` is
/// given (written verbatim between the quotes, so padding survives).
inline QByteArray fitsSpectrum(const std::optional<std::string>& targetName = std::nullopt) {
    std::vector<QByteArray> cards{fitstest::valueCard("CRVAL1", "5000.0"),
                                  fitstest::valueCard("CDELT1", "1.0")};
    if (targetName) {
        cards.push_back(fitstest::valueCard("OBJNAME", "'" + *targetName + "'"));
    }
    return fitstest::spectrumFile(-64, {1.0, 2.0, 3.0}, cards);
}

/// A FITS header naming a target whose data unit is missing: the reader rejects it.
inline QByteArray truncatedFitsWithTarget(const std::string& targetName) {
    std::vector<QByteArray> cards = fitstest::primaryCards(-64, 3);
    cards.push_back(fitstest::valueCard("OBJNAME", "'" + targetName + "'"));
    return fitstest::header(cards);
}

/// Writes `bytes` to `relativePath` under `root`, creating folders; returns the absolute path.
inline QString writeFile(const QTemporaryDir& root, const QString& relativePath, const QByteArray& bytes) {
    const QString path = root.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

/// Runs the deliveries waiting on the event loop (the window state's derived flags).
inline void runEventLoop() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace halvane::windowtest

// Readable failure messages for the Qt values these tests compare.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QUuid& id, std::ostream* os) {
    *os << id.toString(QUuid::WithoutBraces).toStdString();
}
