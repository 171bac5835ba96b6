#include "LineKey.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

QString lineKey(const QString& label, std::span<const double> wavelengths) {
    std::vector<double> sorted(wavelengths.begin(), wavelengths.end());
    std::sort(sorted.begin(), sorted.end());
    QString key = label.trimmed().toLower();
    key += QLatin1Char('|');
    char buffer[400];
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            key += QLatin1Char(',');
        }
        // "%.9f" of the largest double needs 319 characters; the buffer holds it.
        const int length = std::snprintf(buffer, sizeof buffer, "%.9f", sorted[i]);
        key += QLatin1StringView(buffer, std::min<int>(length, sizeof buffer - 1));
    }
    return key;
}

double primaryWavelength(const SpectralLineEntry& line) {
    return line.wavelengths.empty() ? std::numeric_limits<double>::max() : line.wavelengths.front();
}
