#pragma once

#include "bench/support/Programme.h"

#include <filesystem>
#include <functional>

namespace Bench {

// How a file benchmark was asked to run: bench_x [--dense | --two-tone] [folder].
struct RunOptions {
    Material material = Material::programme;
    std::filesystem::path folder;  // for the temporary files; the system's temporary folder by default
};

// Reads the options and, with `pinned`, pins the process to the core it runs
// on: the steps timed are then single-threaded, and pinning keeps the
// scheduler from moving them mid-run. A benchmark whose steps run threads
// leaves them to the scheduler, as the program itself would be.
RunOptions startRun(int argc, char** argv, bool pinned = true);

// Wall-clock seconds that `work` takes.
double seconds(const std::function<void()>& work);

} // namespace Bench
