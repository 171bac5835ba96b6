#include "PlotExportFileName.h"

namespace halvane {

namespace {

// Characters that some file system or shell treats specially, plus anything invisible.
bool isReplacedInFileNames(QChar character) {
    switch (character.unicode()) {
    case u'/':
    case u'\\':
    case u'?':
    case u'%':
    case u'*':
    case u'|':
    case u'"':
    case u'<':
    case u'>':
    case u':':
        return true;
    default:
        break;
    }
    // Newlines include the Unicode line and paragraph separators and NEL, beside the C0 controls.
    return character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
           character == QChar::ParagraphSeparator;
}

} // namespace

QString suggestedExportFileName(const QString& title, const QString& fallback) {
    QString text = title.trimmed();
    if (text.isEmpty()) {
        text = fallback;
    }
    for (QChar& character : text) {
        if (isReplacedInFileNames(character)) {
            character = u'-';
        }
    }
    text = text.trimmed();
    return text.isEmpty() ? fallback : text;
}

} // namespace halvane
