#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace halvane {

/// The bytes as UTF-8 text, a leading byte order mark dropped; absent when any sequence is malformed
/// or cut off at the end.
std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes);

} // namespace halvane
