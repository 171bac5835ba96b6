#pragma once

#include <QString>

namespace halvane {

/// The file name (without extension) proposed when a plot titled `title` is exported: the trimmed
/// title with every path separator, wildcard, quote, angle bracket, colon, "%", "|", newline and
/// control character replaced by "-", trimmed again; `fallback` when nothing remains.
QString suggestedExportFileName(const QString& title, const QString& fallback);

} // namespace halvane
