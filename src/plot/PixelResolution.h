#pragma once

#include "spectrum/Interval.h"

namespace halvane {

/// A window dragged out on the plot, with each end rounded to the decimal step that one pixel
/// resolves (the largest power of ten not above a pixel's width, `unitsPerPixel`): the pointer can
/// mean no more, and the window then reads "6527.3–6543.6" instead of the pointer arithmetic's
/// "6527.260363–6543.585652". The window is returned unchanged when rounding would empty it or the
/// pixel width is not a positive finite number.
Interval roundedToPixelResolution(Interval window, double unitsPerPixel);

} // namespace halvane
