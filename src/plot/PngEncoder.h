#pragma once

#include <QByteArray>

class QImage;

/// Encodes an image as an 8-bit PNG (RGB for opaque images, RGBA when the image has an alpha
/// channel), lossless, without ancillary chunks. Empty for a null image or when compression fails.
///
/// Tuned for plots: rows are stored with the "Up" filter (a row minus the one above, which turns the
/// repeated background into zeros) and compressed with zlib's run-length strategy. That is several
/// times faster than a general encoder trying every filter per row, at a similar size for plots.
QByteArray encodePlotPng(const QImage& image);
