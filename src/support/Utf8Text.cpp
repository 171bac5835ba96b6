#include "Utf8Text.h"

#include <QStringDecoder>

namespace halvane {

std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes) {
    // Stateless: a multi-byte sequence cut off at the end is an error instead of being held back
    // for more input that never comes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace halvane
