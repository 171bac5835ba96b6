/*
 * Shared argument reading for the command modes. It holds the scan that sorts arguments into files
 * and options, the mapping of a file argument to a disk path, and number and interval parsing that
 * is the same in every locale, built on parseCLocaleDouble.
 */
#include "CommandArguments.h"

#include "io/CLocaleNumber.h"

#include <cmath>

namespace halvane {

void scanCommandArguments(const QStringList& arguments, qsizetype firstIndex,
                          const std::function<void(const QString& file)>& takeFile,
                          const std::function<ArgumentScan(qsizetype& index)>& takeOption) {
    bool areOptionsEnded = false;
    for (qsizetype index = firstIndex; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (areOptionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            takeFile(argument);
            continue;
        }
        if (argument == u"--") {
            areOptionsEnded = true;
            continue;
        }
        // The handler may move index past a value it consumed, and the loop's ++index then steps
        // beyond it: in "--zoom 1:2 a.fits" the handler moves index from 0 to 1, and the scan
        // resumes at 2.
        if (takeOption(index) == ArgumentScan::stop) {
            return;
        }
    }
}

QString diskPathOfArgument(const QString& argument) {
    return argument.startsWith(u':') ? QStringLiteral("./") + argument : argument;
}

std::optional<double> parseCommandLineNumber(const QString& text) {
    const std::optional<double> value = parseCLocaleDouble(text.trimmed());
    // A value that is infinite or NaN is refused here even if the parser accepted it.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Interval> parseCommandLineInterval(const QString& text) {
    // Only the first colon after position 0 splits: "1:2:3" gives LO "1" and HI "2:3", which fails
    // to parse.
    const qsizetype colon = text.indexOf(u':', 1);
    if (colon < 0) {
        return std::nullopt;
    }
    const std::optional<double> lo = parseCommandLineNumber(text.left(colon));
    const std::optional<double> hi = parseCommandLineNumber(text.mid(colon + 1));
    // The negated test also refuses equal ends, such as "5:5".
    if (!lo || !hi || !(*lo < *hi)) {
        return std::nullopt;
    }
    return Interval{*lo, *hi};
}

} // namespace halvane
