#include "LineTableSort.h"

#include "LineKey.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace halvane {

namespace {

template <typename Less> void stableSortRows(std::vector<int>& rows, bool ascending, Less less) {
    if (ascending) {
        std::stable_sort(rows.begin(), rows.end(), less);
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    }
}

} // namespace

std::vector<int> sortedLineRows(const std::vector<SpectralLineEntry>& lines, LineTableColumn column,
                                bool ascending, const QCollator& collator) {
    std::vector<int> rows(lines.size());
    std::iota(rows.begin(), rows.end(), 0);
    switch (column) {
    case LineTableColumn::on:
        stableSortRows(rows, ascending, [&lines](int a, int b) {
            return int(lines[std::size_t(a)].isEnabled) < int(lines[std::size_t(b)].isEnabled);
        });
        break;
    case LineTableColumn::line: {
        // One collation key per line instead of a collation per comparison: thousands of labels
        // sort in a few milliseconds. Keys are built from case-folded labels because sort keys of
        // the "C" locale ignore the collator's case insensitivity.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(lines.size());
        for (const SpectralLineEntry& line : lines) {
            keys.push_back(collator.sortKey(line.label.toCaseFolded()));
        }
        stableSortRows(rows, ascending, [&keys](int a, int b) {
            return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
        });
        break;
    }
    case LineTableColumn::value: {
        std::vector<double> primary;
        primary.reserve(lines.size());
        for (const SpectralLineEntry& line : lines) {
            primary.push_back(primaryWavelength(line));
        }
        stableSortRows(rows, ascending, [&primary](int a, int b) {
            return primary[std::size_t(a)] < primary[std::size_t(b)];
        });
        break;
    }
    }
    return rows;
}

} // namespace halvane
