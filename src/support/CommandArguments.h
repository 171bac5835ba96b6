#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace halvane
