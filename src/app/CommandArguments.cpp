#include "CommandArguments.h"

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
        if (takeOption(index) == ArgumentScan::stop) {
            return;
        }
    }
}

QString diskPathOfArgument(const QString& argument) {
    return argument.startsWith(u':') ? QStringLiteral("./") + argument : argument;
}

} // namespace halvane
