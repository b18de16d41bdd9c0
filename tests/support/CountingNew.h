#pragma once

#include <cstdint>

// This test executable replaces the global operator new with one that counts
// the allocations of each thread.
std::int64_t allocationsOnThisThread();
