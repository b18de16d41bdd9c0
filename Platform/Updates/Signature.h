#pragma once

#include <QByteArray>

namespace Updates {

// Whether the open file's whole contents carry `signature`, an Ed25519
// detached signature by the holder of `publicKey` (32 raw bytes). The file is
// mapped, not read, so a large archive costs no copy. Throws
// std::runtime_error naming what is missing when libsodium cannot be loaded:
// then nothing can be told of the signature.
bool isSignedBy(int fd, const QByteArray& signature, const QByteArray& publicKey);

} // namespace Updates
