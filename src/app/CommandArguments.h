#pragma once

#include "spectrum/Interval.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace halvane {

/// What an option handler of scanCommandArguments tells the scan.
enum class ArgumentScan { proceed, stop };

/// Walks `arguments` from `firstIndex` the way every command mode reads them: an argument that does
/// not start with "-", a lone "-", and every argument after "--" is a file, handed to `takeFile`;
/// "--" itself ends the options; any other argument is an option, handed to `takeOption` with its
/// index, which it may advance past a value it consumes. The scan ends early when `takeOption`
/// returns ArgumentScan::stop (a usage error, which the handler records).
void scanCommandArguments(const QStringList& arguments, qsizetype firstIndex,
                          const std::function<void(const QString& file)>& takeFile,
                          const std::function<ArgumentScan(qsizetype& index)>& takeOption);

/// The path on disk that a file named on the command line means. Qt reads a path starting with ":"
/// as one of the program's built-in resources; typed by a user it is an ordinary name in the
/// working folder, so it is prefixed with "./". Every other argument is returned as it is.
QString diskPathOfArgument(const QString& argument);

/// A finite number typed on the command line, read the same way whatever the user's locale
/// (surrounding white space allowed); nothing for anything else.
std::optional<double> parseCommandLineNumber(const QString& text);

/// "LO:HI" with two finite numbers, LO below HI; nothing for anything else. The first character is
/// never the separator, so that a leading "-" belongs to LO ("-5:1e3").
std::optional<Interval> parseCommandLineInterval(const QString& text);

} // namespace halvane
