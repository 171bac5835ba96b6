#include "Sha256.h"

#include <openssl/evp.h>

namespace halvane {

QByteArray sha256Digest(QByteArrayView bytes) {
    // libcrypto uses the processor's SHA instructions where there are any: about ten times the speed
    // of a portable implementation, which matters because every file is hashed as it is loaded.
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), static_cast<std::size_t>(bytes.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(), nullptr) != 1 ||
        length != 32) {
        return {};
    }
    return digest;
}

QString digestHex(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}

} // namespace halvane
