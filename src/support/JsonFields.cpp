/*
 * Reads typed members of a JSON object into the caller's variables, collecting every wrongly typed
 * member into a single ok flag instead of stopping at the first. A value that is not an object
 * starts with the flag false and reads as an empty object. Each read leaves its output untouched
 * on a bad member, and nothing sets the flag true again, so a caller can read every field and then
 * check the flag once.
 */
#include "JsonFields.h"

#include <cmath>

namespace halvane {

// toObject() gives an empty object for a non-object, so later reads find every key absent.
JsonFields::JsonFields(const QJsonValue& value)
    : m_object(value.toObject())
    , m_ok(value.isObject()) {}

QJsonValue JsonFields::value(QLatin1StringView key) const {
    return m_object.value(key);
}

// Only JSON numbers count; a numeric string is refused, as are NaN and the infinities.
std::optional<double> JsonFields::finiteNumber(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return std::nullopt;
    }
    return value.toDouble();
}

// The number must be whole and within min..max inclusive: 3.0 gives 3, while 2.5 or max + 1 gives
// nothing.
std::optional<int> JsonFields::integer(const QJsonValue& value, int min, int max) {
    const std::optional<double> number = finiteNumber(value);
    if (!number || std::floor(*number) != *number || *number < min || *number > max) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// An absent key keeps the caller's default, but null is not a number and clears the flag.
void JsonFields::readNumber(QLatin1StringView key, double& out) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return;
    }
    const std::optional<double> number = finiteNumber(member);
    if (!number) {
        m_ok = false;
        return;
    }
    out = *number;
}

// Unlike readNumber, null here is accepted and clears `out`, as does an absent key.
void JsonFields::readOptionalNumber(QLatin1StringView key, std::optional<double>& out) {
    const QJsonValue member = value(key);
    if (member.isUndefined() || member.isNull()) {
        out = std::nullopt;
        return;
    }
    const std::optional<double> number = finiteNumber(member);
    if (!number) {
        m_ok = false;
        return;
    }
    out = *number;
}

void JsonFields::readInteger(QLatin1StringView key, int& out, int min, int max) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return;
    }
    const std::optional<int> number = integer(member, min, max);
    if (!number) {
        m_ok = false;
        return;
    }
    out = *number;
}

void JsonFields::readOptionalInteger(QLatin1StringView key, std::optional<int>& out, int min, int max) {
    const QJsonValue member = value(key);
    if (member.isUndefined() || member.isNull()) {
        out = std::nullopt;
        return;
    }
    const std::optional<int> number = integer(member, min, max);
    if (!number) {
        m_ok = false;
        return;
    }
    out = *number;
}

void JsonFields::readBool(QLatin1StringView key, bool& out) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return;
    }
    if (!member.isBool()) {
        m_ok = false;
        return;
    }
    out = member.toBool();
}

void JsonFields::readString(QLatin1StringView key, QString& out) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return;
    }
    if (!member.isString()) {
        m_ok = false;
        return;
    }
    out = member.toString();
}

// An absent key yields nothing without clearing the flag; only a member of another type does.
std::optional<QJsonObject> JsonFields::object(QLatin1StringView key) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return std::nullopt;
    }
    if (!member.isObject()) {
        m_ok = false;
        return std::nullopt;
    }
    return member.toObject();
}

// An absent key gives an empty array and keeps the flag, so a missing list reads as an empty one.
QJsonArray JsonFields::array(QLatin1StringView key) {
    const QJsonValue member = value(key);
    if (member.isUndefined()) {
        return {};
    }
    if (!member.isArray()) {
        m_ok = false;
        return {};
    }
    return member.toArray();
}

} // namespace halvane
