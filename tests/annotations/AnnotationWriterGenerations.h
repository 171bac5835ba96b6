#pragma once

// The content the persistence writer helper writes, and how a test reads back which generation a
// file holds: shared by the helper and its test so both agree on every byte.

#include "annotations/AnnotationFileStore.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace halvane {

/// Lines and lists per generation: enough that a write takes a while and a kill can land inside it.
inline constexpr int annotationWriterLineCount = 200;

/// The custom lines of generation `generation`: "g<generation> line <i>" at 1000 + i Å.
inline std::vector<CustomSpectralLineRecord> customLineRecordsOfGeneration(int generation) {
    std::vector<CustomSpectralLineRecord> records;
    for (int i = 0; i < annotationWriterLineCount; ++i) {
        records.push_back({QStringLiteral("g%1 line %2").arg(generation).arg(i), {1000.0 + i}});
    }
    return records;
}

/// The lists of generation `generation`: "g<generation> list <i>", each switching on one line.
inline std::vector<AnnotationListEntry> annotationListsOfGeneration(int generation) {
    std::vector<AnnotationListEntry> lists;
    for (int i = 0; i < annotationWriterLineCount; ++i) {
        const QString name = QStringLiteral("g%1 list %2").arg(generation).arg(i, 3, 10, QLatin1Char('0'));
        lists.push_back(
            {QUuid::createUuidV5(QUuid(), name), name, {QStringLiteral("line %1|1000.000000000").arg(i)}});
    }
    return lists;
}

/// The generation the custom lines file holds: 0 for no file, absent when it does not load or is
/// not exactly one generation's content.
inline std::optional<int> customLinesGeneration(AnnotationFileStore& store) {
    const auto lines = store.loadCustomLines();
    if (!lines) {
        return std::nullopt;
    }
    if (lines->empty()) {
        return 0;
    }
    const QString first = lines->front().label;
    const int generation = first.mid(1, first.indexOf(u' ') - 1).toInt();
    if (generation <= 0 || lines->size() != std::size_t(annotationWriterLineCount)) {
        return std::nullopt;
    }
    const std::vector<CustomSpectralLineRecord> expected = customLineRecordsOfGeneration(generation);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if ((*lines)[i].label != expected[i].label || (*lines)[i].wavelengths != expected[i].wavelengths) {
            return std::nullopt;
        }
    }
    return generation;
}

/// The generation the lists file holds: 0 for no file, absent when it does not load or is not
/// exactly one generation's content.
inline std::optional<int> annotationListsGeneration(AnnotationFileStore& store) {
    const auto lists = store.loadAnnotationLists();
    if (!lists) {
        return std::nullopt;
    }
    if (lists->empty()) {
        return 0;
    }
    const QString first = lists->front().name;
    const int generation = first.mid(1, first.indexOf(u' ') - 1).toInt();
    if (generation <= 0 || *lists != annotationListsOfGeneration(generation)) {
        return std::nullopt;
    }
    return generation;
}

} // namespace halvane
