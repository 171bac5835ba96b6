#pragma once

#include <QByteArray>

class QImage;

namespace halvane {

/// Encodes an image as an 8-bit PNG (RGB for opaque images, RGBA when the image has an alpha
/// channel), lossless, without ancillary chunks. Empty for a null image.
///
/// Tuned for plots, which are mostly flat background: every row is stored with the "Up" filter (the
/// row minus the one above, so background and repeated rows become runs of zeros), and the zlib
/// stream is one fixed-Huffman deflate block of literals and byte runs (matches at distance 1).
/// Finding runs a word at a time makes this several times faster than a general deflate search,
/// at a somewhat larger file.
QByteArray encodePlotPng(const QImage& image);

} // namespace halvane
