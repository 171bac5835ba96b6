#pragma once

#include "SpectralLineRecords.h"

#include "support/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace halvane {

/// The custom-lines file: a JSON array of {"label":…,"wavelengths":[…]} objects, compact (no white
/// space), keys in that order. Numbers are written in their shortest form that reads back as the
/// same double.
QByteArray encodeCustomLineRecords(const std::vector<CustomSpectralLineRecord>& records);

/// Reads the custom-lines file. Keys may come in any order and unknown keys are ignored, but every
/// element must be an object with a text "label" and a "wavelengths" array of finite numbers; one bad
/// element fails the whole file. The error is a user-facing description of what is wrong. Records
/// are returned as written (not trimmed, sorted or filtered).
Result<std::vector<CustomSpectralLineRecord>, QString> decodeCustomLineRecords(const QByteArray& json);

/// The lists file: a JSON array of {"id":…,"name":…,"enabledLineKeys":[…]} objects, compact, keys in
/// that order; the id in upper case 8-4-4-4-12 form, the keys sorted by code point.
QByteArray encodeAnnotationListRecords(const std::vector<AnnotationListRecord>& records);

/// Reads the lists file under the same rules as decodeCustomLineRecords: every element needs a UUID
/// text "id" (any case), a text "name" and an "enabledLineKeys" array of texts.
Result<std::vector<AnnotationListRecord>, QString> decodeAnnotationListRecords(const QByteArray& json);

/// Orders texts by Unicode code point (not by UTF-16 unit, which puts U+10000 and above before
/// U+E000..U+FFFF).
bool codePointLess(const QString& a, const QString& b);

/// The texts sorted ascending by code point.
QStringList sortedByCodePoint(QStringList texts);

} // namespace halvane
