#include "EmptyWindowHint.h"

#include "windows/MenuCommandRules.h"

#include <QKeySequence>

namespace halvane {

QString emptyWindowHintText() {
    // Built from the menu's own title and shortcut, so the hint cannot drift from the menu.
    const QString command = menuCommandTitle(MenuCommand::openFile, MenuContext{});
    const QString shortcut =
        QKeySequence(menuCommandShortcut(MenuCommand::openFile)).toString(QKeySequence::NativeText);
    return QStringLiteral("No spectrum loaded.\nChoose File \u25B8 %1 (%2) to open spectra, or drop FITS or "
                          "text files here.")
        .arg(command, shortcut);
}

} // namespace halvane
