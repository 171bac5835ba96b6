#pragma once

class QAbstractScrollArea;

namespace halvane {

/// Rings `view` (a table or list) with the style's focus frame while it has keyboard focus. The
/// styles mark a focused view only by a dotted frame around its current item, which is invisible
/// when the view is empty and easy to miss when it is not; buttons, fields and check boxes draw
/// their own indicators.
void showFocusFrameWhileFocused(QAbstractScrollArea* view);

} // namespace halvane
