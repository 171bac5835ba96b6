#pragma once

#include <QString>

namespace halvane {

/// Why a header gives no barycentric correction: an input it lacks, a value that cannot be read,
/// or a coordinate frame this program does not convert.
struct BarycentricError {
    enum class Kind { noDate, noTimeOfDay, noTarget, noSite, unreadableValue, unsupportedFrame };

    Kind kind = Kind::noDate;
    QString keyword; ///< unreadableValue, unsupportedFrame: the keyword whose value is at fault
    QString value;   ///< unreadableValue, unsupportedFrame: that value as written

    static BarycentricError noDate() { return {Kind::noDate, {}, {}}; }
    static BarycentricError noTimeOfDay() { return {Kind::noTimeOfDay, {}, {}}; }
    static BarycentricError noTarget() { return {Kind::noTarget, {}, {}}; }
    static BarycentricError noSite() { return {Kind::noSite, {}, {}}; }
    static BarycentricError unreadableValue(QString keyword, QString value) {
        return {Kind::unreadableValue, std::move(keyword), std::move(value)};
    }
    static BarycentricError unsupportedFrame(QString keyword, QString value) {
        return {Kind::unsupportedFrame, std::move(keyword), std::move(value)};
    }

    /// The text shown to the user (plain text: the value comes from the file).
    QString description() const;

    bool operator==(const BarycentricError&) const = default;
};

} // namespace halvane
