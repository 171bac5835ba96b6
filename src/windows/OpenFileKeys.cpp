/*
 * Derives the keys that match opened files to the windows already showing related files. A folder
 * key comes from an absolute path, with symbolic links resolved as far as the path exists on disk.
 * A target key is a target name trimmed and lower-cased. The window functions collect the keys of
 * a window's series into a set, skipping series without a path or name and keys that come out
 * absent, so duplicates collapse into one.
 */
#include "OpenFileKeys.h"

#include "io/SpectrumFileLoader.h"

#include <QDir>
#include <QFileInfo>

namespace halvane {

namespace {

// Resolves the symbolic links of the longest leading part of `cleanAbsolutePath` that exists and
// keeps the rest as written: a file that is gone (or not yet written) still gets the folder key of
// the folder it names.
QString resolveSymbolicLinks(const QString& cleanAbsolutePath) {
    QString existing = cleanAbsolutePath;
    QString rest;
    while (true) {
        // canonicalFilePath is empty when `existing` does not exist, so the loop drops one
        // trailing component at a time until an existing prefix resolves. Example: for
        // "/d/a/new.fits" with only "/d/a" on disk, rest becomes "new.fits" and the result is the
        // resolved "/d/a" plus "/new.fits".
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        }
        const qsizetype separator = existing.lastIndexOf(u'/');
        // Nothing from the first component down resolved, or no separator is left, so the cleaned
        // path is returned as written.
        if (separator <= 0) {
            return cleanAbsolutePath;
        }
        const QString component = existing.mid(separator + 1);
        // Each dropped component is prepended, so `rest` keeps the original order.
        rest = rest.isEmpty() ? component : component + u'/' + rest;
        existing.truncate(separator);
    }
}

} // namespace

bool isFitsFileLocation(QStringView filePath) {
    return isFitsFilePath(filePath);
}

std::optional<QString> folderKey(const QString& filePath) {
    if (filePath.isEmpty() || !QDir::isAbsolutePath(filePath)) {
        return std::nullopt;
    }
    // Cleaning first removes "." and ".." lexically, before any link is followed.
    const QString resolved = resolveSymbolicLinks(QDir::cleanPath(filePath));
    const qsizetype separator = resolved.lastIndexOf(u'/');
    // After cleanPath, only the root "/" ends in a separator, so this rejects the root itself.
    if (separator < 0 || separator == resolved.size() - 1) {
        return std::nullopt;
    }
    // A file directly under the root has its separator at index 0, and its folder key is "/".
    return separator == 0 ? QStringLiteral("/") : resolved.left(separator);
}

std::optional<QString> targetKey(QStringView targetName) {
    // Example: "  HD 1234\n" gives the key "hd 1234".
    const QString key = targetName.trimmed().toString().toLower();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    return key;
}

QSet<QString> windowFolderKeys(const std::vector<SeriesEntry>& series) {
    QSet<QString> keys;
    for (const SeriesEntry& entry : series) {
        if (!entry.sourceFilePath) {
            continue;
        }
        if (const std::optional<QString> key = folderKey(*entry.sourceFilePath)) {
            keys.insert(*key);
        }
    }
    return keys;
}

QSet<QString> windowTargetKeys(const std::vector<SeriesEntry>& series) {
    QSet<QString> keys;
    for (const SeriesEntry& entry : series) {
        if (!entry.targetName) {
            continue;
        }
        if (const std::optional<QString> key = targetKey(*entry.targetName)) {
            keys.insert(*key);
        }
    }
    return keys;
}

} // namespace halvane
