#pragma once

#include "Platform/SharedLibraries.h"

#include <sodium.h>

namespace Updates {

// The libsodium functions the signature check calls.
#define UPDATES_SODIUM_FUNCTIONS(F) F(crypto_sign_verify_detached) F(sodium_init)

struct SodiumLibrary {
    PLATFORM_LIBRARY_FUNCTIONS(UPDATES_SODIUM_FUNCTIONS)
};

// libsodium, opened on the first signature checked so that a launch never
// loads it. Throws std::runtime_error naming what is missing when it cannot be
// opened; the next call tries again.
const SodiumLibrary& libsodium();

} // namespace Updates
