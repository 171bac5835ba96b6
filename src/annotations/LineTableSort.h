#pragma once

#include "SpectralLineRecords.h"

#include <QCollator>

#include <vector>

namespace halvane {

/// The columns of the inspector's line table, in display order.
enum class LineTableColumn { on = 0, line = 1, value = 2 };

/// The store rows of `lines` in the order the table shows them when sorted by `column`: "On" by the
/// enabled flag (off before on when ascending), "Line" by label under `collator`, "Value" by the
/// smallest wavelength. Ties keep the store's order in both directions; the store is not changed.
std::vector<int> sortedLineRows(const std::vector<SpectralLineEntry>& lines, LineTableColumn column,
                                bool ascending, const QCollator& collator);

} // namespace halvane
