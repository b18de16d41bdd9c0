#pragma once

// Hot kernels carry clones for AVX-512, AVX2 with FMA and the baseline; the
// loader picks the best one the processor runs, so one binary serves all.
// Not under ThreadSanitizer: it instruments the loader's chooser, which runs
// before the sanitizer is up, and the program dies at start.
#if defined(__SANITIZE_THREAD__)
#define SONIVET_HOT_KERNEL
#else
#define SONIVET_HOT_KERNEL __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
