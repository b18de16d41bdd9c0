/*
 * Writes the message to stderr before aborting, since abort need not flush buffered streams.
 */
#include "SonivetKit/detail/Precondition.h"

#include <cstdio>
#include <cstdlib>

namespace SonivetKit {

void require(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "SonivetKit: precondition failed: %s\n", message);
    std::abort();
}

} // namespace SonivetKit
