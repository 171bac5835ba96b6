#pragma once

#include "SpectralLineRecords.h"

#include <QString>

#include <vector>

namespace halvane {

/// The form under which list names are matched: canonical decomposition without its non-spacing
/// marks, case-folded. Independent of the locale.
QString foldedListName(const QString& name);

/// True when two list names are the same ignoring case and diacritics ("Émission" and "emission").
bool listNamesMatch(const QString& a, const QString& b);

/// Sorts lists ascending by name, case-insensitively under the user's locale; lists whose names
/// collate equal keep their order.
void sortAnnotationListsByName(std::vector<AnnotationListEntry>& lists);

} // namespace halvane
