#pragma once

namespace halvane {

/// The arguments every application object of this program is made with: the program name only.
/// Qt reads options such as -platform, -plugin or -style from the arguments an application object
/// is given, and a file named on the command line must never act as one of them, so the command
/// modes and the viewer alike keep the real arguments to themselves.
struct ProgramNameOnlyArguments {
    explicit ProgramNameOnlyArguments(char* programName)
        : argv{programName, nullptr} {}

    int argc = 1;  ///< handed to the application object by reference; must outlive it
    char* argv[2]; ///< the program name and the terminating null pointer
};

} // namespace halvane
