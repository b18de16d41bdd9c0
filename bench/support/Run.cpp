#include "bench/support/Run.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

RunOptions startRun(int argc, char** argv, int cores)
{
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    const int first = sched_getcpu();
    const int processors = std::max(int(std::thread::hardware_concurrency()), 1);
    for (int k = 0; k < std::min(cores, processors); ++k)
        CPU_SET((first + k) % processors, &chosen);
    sched_setaffinity(0, sizeof chosen, &chosen);

    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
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
