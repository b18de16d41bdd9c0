/*
 * Turns a benchmark's command line into the material and folder it works with, after optionally
 * fixing the calling thread to one core, and times a callable on a clock that never steps back.
 */
#include "bench/support/Run.h"

#include <sched.h>

#include <chrono>
#include <string>
#include <vector>

namespace Bench {

RunOptions startRun(int argc, char** argv, bool pinned)
{
    if (pinned) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    // Only the first argument can choose the material; erasing it leaves the folder, if given, in
    // front.
    if (!args.empty() && (args.front() == "--dense" || args.front() == "--two-tone")) {
        options.material = args.front() == "--dense" ? Material::dense : Material::twoTone;
        args.erase(args.begin());
    }
    options.folder = args.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(args.front());
    return options;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace Bench
