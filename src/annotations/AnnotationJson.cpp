/*
 * Encodes and decodes the two annotation files, the custom-lines file and the lists file, each a
 * JSON array of objects. Encoding builds compact text piece by piece in a fixed key order,
 * escaping strings through the shared JSON string helper, writing numbers in shortest round-trip
 * form and sorting list keys by code point, so the bytes depend only on the records' content.
 * Decoding parses with QJsonDocument and requires a top-level array. It checks each element's
 * fields and types and stops at the first bad element with a message that counts elements from 1.
 */
#include "AnnotationJson.h"

#include "support/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace halvane {

// QJsonDocument cannot write keys in a chosen order (its objects are sorted), so both files are
// written by hand; reading goes through QJsonDocument, which also bounds nesting depth.

namespace {

// The annotation files keep every character but the quote, the backslash and the controls as it is.
void appendJsonString(QByteArray& out, const QString& text) {
    out += jsonStringLiteral(text, JsonEscaping::controlsOnly).toUtf8();
}

// Shortest text that reads back as the same double. Callers only pass finite values; a non-finite
// one, which JSON cannot express, is written as 0 rather than producing an unreadable file.
void appendJsonNumber(QByteArray& out, double value) {
    out += jsonNumber(std::isfinite(value) ? value : 0.0).toLatin1();
}

// The index is shown counting from 1: index 2 with "is not an object." reads "Element 3 of the
// file is not an object."
QString elementError(qsizetype index, const QString& problem) {
    return QStringLiteral("Element %1 of the file %2").arg(index + 1).arg(problem);
}

Result<QJsonArray, QString> parseTopLevelArray(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("The file is not valid JSON (%1 at byte %2).")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    }
    // Valid JSON whose top level is an object or a scalar is refused here, before any element is
    // looked at.
    if (!document.isArray()) {
        return QStringLiteral("The file does not hold a JSON array.");
    }
    return document.array();
}

// Accepts only the bare 36-character 8-4-4-4-12 form, with hyphens at positions 8, 13, 18 and 23
// and hex digits of either case elsewhere; braced or hyphen-less forms fail.
bool isCanonicalUuidText(const QString& text) {
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') {
                return false;
            }
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

// Maps a UTF-16 unit so that comparing mapped units orders by code point: surrogates (which encode
// U+10000 and above) move above U+E000..U+FFFF.
char16_t codePointOrderUnit(char16_t unit) {
    // U+E000..U+FFFF move down to 0xD800..0xF7FF: 0xE000 gives 0xD800 and 0xFFFF gives 0xF7FF.
    if (unit >= 0xE000) {
        return static_cast<char16_t>(unit - 0x800);
    }
    // Surrogates 0xD800..0xDFFF move up to 0xF800..0xFFFF, above every unit shifted by the
    // previous branch; units below 0xD800 stay as they are.
    if (unit >= 0xD800) {
        return static_cast<char16_t>(unit + 0x2000);
    }
    return unit;
}

} // namespace

// An empty vector gives "[]", and a record without wavelengths gives "wavelengths":[]; no white
// space is written between tokens.
QByteArray encodeCustomLineRecords(const std::vector<CustomSpectralLineRecord>& records) {
    QByteArray out;
    out += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += "{\"label\":";
        appendJsonString(out, records[i].label);
        out += ",\"wavelengths\":[";
        for (std::size_t w = 0; w < records[i].wavelengths.size(); ++w) {
            if (w > 0) {
                out += ',';
            }
            appendJsonNumber(out, records[i].wavelengths[w]);
        }
        out += "]}";
    }
    out += ']';
    return out;
}

Result<std::vector<CustomSpectralLineRecord>, QString> decodeCustomLineRecords(const QByteArray& json) {
    Result<QJsonArray, QString> array = parseTopLevelArray(json);
    if (!array) {
        return array.error();
    }
    std::vector<CustomSpectralLineRecord> records;
    records.reserve(array->size());
    // Each check below returns at once, so one bad element discards every record gathered so far.
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QJsonValue element = array->at(i);
        if (!element.isObject()) {
            return elementError(i, QStringLiteral("is not an object."));
        }
        const QJsonObject object = element.toObject();
        const QJsonValue label = object.value(QLatin1StringView("label"));
        if (!label.isString()) {
            return elementError(i, QStringLiteral("has no text “label”."));
        }
        const QJsonValue wavelengths = object.value(QLatin1StringView("wavelengths"));
        if (!wavelengths.isArray()) {
            return elementError(i, QStringLiteral("has no “wavelengths” list."));
        }
        CustomSpectralLineRecord record;
        record.label = label.toString();
        const QJsonArray numbers = wavelengths.toArray();
        record.wavelengths.reserve(numbers.size());
        for (const QJsonValue number : numbers) {
            if (!number.isDouble() || !std::isfinite(number.toDouble())) {
                return elementError(i, QStringLiteral("has a wavelength that is not a finite number."));
            }
            record.wavelengths.push_back(number.toDouble());
        }
        records.push_back(std::move(record));
    }
    return records;
}

QByteArray encodeAnnotationListRecords(const std::vector<AnnotationListRecord>& records) {
    QByteArray out;
    out += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += "{\"id\":\"";
        // QUuid writes lower-case hex; toUpper gives the upper-case form the file keeps, which
        // isCanonicalUuidText accepts again on reading.
        out += records[i].id.toByteArray(QUuid::WithoutBraces).toUpper();
        out += "\",\"name\":";
        appendJsonString(out, records[i].name);
        out += ",\"enabledLineKeys\":[";
        // Sorting makes the written key order independent of the order the keys are held in, so
        // the same keys give the same bytes.
        const QStringList keys = sortedByCodePoint(records[i].enabledLineKeys);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (k > 0) {
                out += ',';
            }
            appendJsonString(out, keys.at(k));
        }
        out += "]}";
    }
    out += ']';
    return out;
}

Result<std::vector<AnnotationListRecord>, QString> decodeAnnotationListRecords(const QByteArray& json) {
    Result<QJsonArray, QString> array = parseTopLevelArray(json);
    if (!array) {
        return array.error();
    }
    std::vector<AnnotationListRecord> records;
    records.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QJsonValue element = array->at(i);
        if (!element.isObject()) {
            return elementError(i, QStringLiteral("is not an object."));
        }
        const QJsonObject object = element.toObject();
        const QJsonValue id = object.value(QLatin1StringView("id"));
        // The text must pass the strict form check before it becomes a QUuid, so a malformed id
        // fails the file instead of being read as the null UUID.
        if (!id.isString() || !isCanonicalUuidText(id.toString())) {
            return elementError(i, QStringLiteral("has no “id” in UUID form."));
        }
        const QJsonValue name = object.value(QLatin1StringView("name"));
        if (!name.isString()) {
            return elementError(i, QStringLiteral("has no text “name”."));
        }
        const QJsonValue keys = object.value(QLatin1StringView("enabledLineKeys"));
        if (!keys.isArray()) {
            return elementError(i, QStringLiteral("has no “enabledLineKeys” list."));
        }
        AnnotationListRecord record;
        record.id = QUuid::fromString(id.toString());
        record.name = name.toString();
        const QJsonArray keyArray = keys.toArray();
        record.enabledLineKeys.reserve(keyArray.size());
        // Any key that is not text fails the whole file; keys are appended as found, unsorted and
        // with duplicates kept.
        for (const QJsonValue key : keyArray) {
            if (!key.isString()) {
                return elementError(i, QStringLiteral("has a line key that is not text."));
            }
            record.enabledLineKeys.append(key.toString());
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Only the first differing UTF-16 unit decides, and when one text is a prefix of the other the
// shorter sorts first, so "a" precedes "ab". Example: U+FF21 against the surrogate 0xD835. Raw
// units put 0xD835 first, but mapped, 0xFF21 gives 0xF721 and 0xD835 gives 0xF835, so the U+FF21
// text sorts first.
bool codePointLess(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y) {
            return codePointOrderUnit(x) < codePointOrderUnit(y);
        }
    }
    return a.size() < b.size();
}

QStringList sortedByCodePoint(QStringList texts) {
    // Sorts the copy taken by value; the caller's list stays as it was.
    std::sort(texts.begin(), texts.end(), codePointLess);
    return texts;
}

} // namespace halvane
