#pragma once

#include <QString>

namespace halvane {

/// A tooltip that shows `text` exactly as written. Qt renders a tooltip as rich text whenever it
/// looks like markup, so a file name such as "<b>x</b>.fits" would turn bold and an "<img src=…>"
/// would load an image; the text is escaped and wrapped so that every character shows literally,
/// line breaks and runs of spaces included.
QString plainTextToolTip(const QString& text);

} // namespace halvane
