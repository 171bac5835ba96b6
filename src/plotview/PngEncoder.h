#pragma once

#include <QByteArray>
#include <QString>

#include <span>

class QImage;

namespace halvane {

/// One text stored in a PNG: a keyword of 1 to 79 printable Latin-1 characters (no leading,
/// trailing or double spaces) and its text, which may be any text.
struct PngText {
    QString keyword;
    QString text;
};

/// Encodes an image as an 8-bit PNG (RGB for opaque images, RGBA when the image has an alpha
/// channel), lossless, with `texts` as text chunks before the image data: tEXt when the text is
/// Latin-1, iTXt (UTF-8, uncompressed) when it needs more; a NUL character, which neither chunk can
/// hold, is stored as U+FFFD. Empty for a null image or a keyword PNG does not allow.
///
/// Every row is stored with the "Up" filter (the row minus the one above), which turns the flat
/// background and repeated rows of a plot into runs of zeros; libdeflate compresses the scanlines
/// into the zlib stream at a fast level.
QByteArray encodePlotPng(const QImage& image, std::span<const PngText> texts = {});

} // namespace halvane
