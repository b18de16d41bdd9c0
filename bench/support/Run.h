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

// Reads the options and pins the process to the core it runs on: every step
// timed is single-threaded, and pinning keeps the scheduler from moving it mid-run.
RunOptions startRun(int argc, char** argv);

// Wall-clock seconds that `work` takes.
double seconds(const std::function<void()>& work);

} // namespace Bench
