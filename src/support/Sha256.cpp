/*
 * Wraps Qt's SHA-256 hashing and turns a raw digest into lowercase hexadecimal text.
 */
#include "Sha256.h"

#include <QCryptographicHash>

namespace halvane {

QByteArray sha256Digest(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString digestHex(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}

} // namespace halvane
