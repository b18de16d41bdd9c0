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

// Reads the options and pins the process to `cores` processors, from the one it
// runs on: as many as the steps timed use threads, and pinning keeps the
// scheduler from moving them mid-run.
RunOptions startRun(int argc, char** argv, int cores = 1);

// Wall-clock seconds that `work` takes.
double seconds(const std::function<void()>& work);

} // namespace Bench
