#include "PlainTextToolTip.h"

namespace halvane {

QString plainTextToolTip(const QString& text) {
    if (text.isEmpty()) {
        return text; // no tooltip at all
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace halvane
