#pragma once

#include <QString>
#include <QStringList>

namespace halvane {

/// What the program was asked to do by its arguments.
struct CommandLineRequest {
    enum class Mode {
        viewer,      ///< plain files (or none): the viewer's open request
        info,        ///< --info FILE…: one JSON line per file, no window
        exportImage, ///< --export …: the arguments after the option, handed to the export command
        measure,     ///< --measure …: the arguments after the option, handed to the measure command
        help,        ///< --help or -h
        version,     ///< --version
        usageError,  ///< anything else; `message` says what was wrong
    };

    Mode mode = Mode::viewer;
    QStringList files; ///< the file arguments in the order given (exportImage, measure: all its arguments)
    QString message;   ///< the reason of a usage error
    bool operator==(const CommandLineRequest&) const = default;
};

/// Reads the arguments after the program name. Options start with "-"; "--" ends the options so that
/// a file whose name starts with "-" can still be named. At most one mode option may be given.
CommandLineRequest parseCommandLine(const QStringList& arguments);

/// The usage text printed for --help and after a usage error, ending with a newline.
QString commandLineUsage();

} // namespace halvane
