#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace halvane {

/// Reads the members of one JSON object strictly for files whose damage must be noticed: a member
/// that is absent leaves the caller's default, a member of the wrong type (or a number that is not
/// finite, or an integer out of its range) marks the whole read as failed. Once failed, reads keep
/// failing quietly so that a caller checks ok() once at the end.
class JsonFields {
public:
    /// The members of `value`, which must be an object (anything else fails at once).
    explicit JsonFields(const QJsonValue& value);

    /// False once any read went wrong.
    bool ok() const { return m_ok; }
    /// Marks the read as failed (for checks the caller makes itself).
    void fail() { m_ok = false; }

    /// The member as it is, or undefined when absent.
    QJsonValue value(QLatin1StringView key) const;

    /// A finite number; null fails.
    void readNumber(QLatin1StringView key, double& out);
    /// A finite number, or null for absent.
    void readOptionalNumber(QLatin1StringView key, std::optional<double>& out);
    /// A whole number within [min, max].
    void readInteger(QLatin1StringView key, int& out, int min, int max);
    /// A whole number within [min, max], or null for absent.
    void readOptionalInteger(QLatin1StringView key, std::optional<int>& out, int min, int max);
    void readBool(QLatin1StringView key, bool& out);
    void readString(QLatin1StringView key, QString& out);
    /// The member's object, or absent when the member is (a non-object fails).
    std::optional<QJsonObject> object(QLatin1StringView key);
    /// The member's array, or an empty one when absent (a non-array fails).
    QJsonArray array(QLatin1StringView key);

    /// `value` as a finite number, or absent.
    static std::optional<double> finiteNumber(const QJsonValue& value);
    /// `value` as a whole number within [min, max], or absent.
    static std::optional<int> integer(const QJsonValue& value, int min, int max);

private:
    QJsonObject m_object;
    bool m_ok = true;
};

} // namespace halvane
