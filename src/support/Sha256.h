#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace halvane {

/// The SHA-256 digest of `bytes`: 32 raw bytes. A file's digest is taken from the bytes already
/// read for loading it, so that the digest describes exactly the content that was shown.
QByteArray sha256Digest(QByteArrayView bytes);

/// A digest as lowercase hexadecimal, the way checksum tools print it; empty for an empty digest.
QString digestHex(const QByteArray& digest);

} // namespace halvane
