#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace halvane {

/// Whether a window can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY) or a Qt platform
/// is chosen explicitly (QT_QPA_PLATFORM, e.g. offscreen).
bool isDisplayAvailable(const QProcessEnvironment& environment);

/// The message printed when the viewer is started without a display.
QString noDisplayMessage();

/// The viewer: `halvane [FILE…]`. Hands its files to a running viewer and returns 0 at once, or
/// opens the first window with them and runs until the last window closes. `programName` is
/// argv[0]; the files are never shown to Qt as arguments. Returns 1 without a display.
int runViewer(char* programName, const QStringList& files);

} // namespace halvane
