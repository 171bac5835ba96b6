#pragma once

#include <QByteArray>

class QImage;

namespace halvane {

/// Encodes an image as an 8-bit PNG (RGB for opaque images, RGBA when the image has an alpha
/// channel), lossless, without ancillary chunks. Empty for a null image.
///
/// Every row is stored with the "Up" filter (the row minus the one above), which turns the flat
/// background and repeated rows of a plot into runs of zeros; libdeflate compresses the scanlines
/// into the zlib stream at a fast level.
QByteArray encodePlotPng(const QImage& image);

} // namespace halvane
