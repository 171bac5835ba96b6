#pragma once

#include <QString>

namespace halvane {

/// The hint an empty plot window shows in its plot area: the File menu's open command with its
/// shortcut as this platform writes it, and that files can be dropped on the window. Plain text.
QString emptyWindowHintText();

} // namespace halvane
