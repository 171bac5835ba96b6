#include "LineKey.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace halvane {

QString lineKey(const QString& label, std::span<const double> wavelengths) {
    std::vector<double> sorted(wavelengths.begin(), wavelengths.end());
    std::sort(sorted.begin(), sorted.end());
    QString key = label.trimmed().toLower();
    key += QLatin1Char('|');
    // "%.9f" of the largest double needs 319 characters. std::to_chars gives exactly what "%.9f"
    // prints, but never a locale's decimal comma: the application runs under the user's locale.
    char buffer[400];
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            key += QLatin1Char(',');
        }
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, sorted[i], std::chars_format::fixed, 9);
        key += QLatin1StringView(buffer, result.ptr - buffer);
    }
    return key;
}

double primaryWavelength(const SpectralLineEntry& line) {
    return line.wavelengths.empty() ? std::numeric_limits<double>::max() : line.wavelengths.front();
}

} // namespace halvane
