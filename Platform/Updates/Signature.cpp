/*
 * Checks a detached signature over a whole file by mapping it read-only and passing the mapping to
 * libsodium.
 */
#include "Platform/Updates/Signature.h"

#include "Platform/Updates/SodiumLibrary.h"

#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace Updates {

bool isSignedBy(int fd, const QByteArray& signature, const QByteArray& publicKey)
{
    struct stat facts;
    // The lengths come first because libsodium reads fixed sizes through bare pointers.
    // sodium_init returns 1 when already initialised, so only a negative result fails; an empty
    // file cannot be mapped.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || libsodium().sodium_init() < 0 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size == 0)
        return false;
    const size_t size = size_t(facts.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    // Only a hint for reading ahead, so its result does not matter.
    madvise(mapped, size, MADV_SEQUENTIAL);
    const bool verified =
        libsodium().crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                                static_cast<const unsigned char*>(mapped), size,
                                                reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
    munmap(mapped, size);
    return verified;
}

} // namespace Updates
