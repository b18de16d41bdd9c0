// Times two starts against their floors, built beside this benchmark and run
// alternately in the same run: sonivet until its window first reaches the
// screen, against a Qt Widgets hello-world (goal at most 1.5 times), and
// `sonivet-check --help` to its exit, against a QtCore program printing its
// usage (goal at most 2 times). Windows run on Qt's offscreen platform; their
// first flush is read from Qt's widget painting log on standard error.
// Reports the medians, their ratios and the load average.
// Usage: bench_shell_startup [runs]
#include "bench/support/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Milliseconds from start to a successful exit; negative when it failed.
double toExit(const std::vector<std::string>& arguments)
{
    const auto begin = Clock::now();
    const pid_t pid = Bench::spawn(arguments, Bench::nowhere, Bench::nowhere);
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return millisecondsSince(begin);
}

// Milliseconds from start to the first flush of a window to the screen, then
// the program is killed; negative when none came within ten seconds.
double toFirstPaint(const std::vector<std::string>& arguments)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const auto begin = Clock::now();
    const pid_t pid = Bench::spawn(arguments, ends[1], ends[1]);
    close(ends[1]);
    double painted = -1;
    std::string log;
    char buffer[65536];
    pollfd readable{ends[0], POLLIN, 0};
    while (pid != 0 && painted < 0 && millisecondsSince(begin) < 10000 && poll(&readable, 1, 10000) > 0) {
        const ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        log.append(buffer, size_t(n));
        if (log.find("qt.widgets.painting: Flushing ") != std::string::npos)
            painted = millisecondsSince(begin);
        // Only a line cut by the read's end can still hold the marker.
        log.erase(0, log.size() > 256 ? log.size() - 256 : 0);
    }
    if (pid != 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(ends[0]);
    return painted;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // A home and a runtime folder of the run's own, and no sound server, so the
    // user's running Sonivet and settings are never touched.
    char pattern[] = "/tmp/bench-startup-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", folder}, {"HOME", folder}, {"XDG_CONFIG_HOME", folder / "config"},
          {"XDG_DATA_HOME", folder / "data"}, {"XDG_CACHE_HOME", folder / "cache"},
          {"PULSE_SERVER", "unix:" + (folder / "no-server").string()}})
        setenv(name, value.c_str(), 1);
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "qt.widgets.painting.info=true", 1);

    const std::string loadBefore = loadAverage();
    std::vector<double> windows, hellos, helps, floors;
    for (int run = 0; run < runs; ++run) {
        windows.push_back(toFirstPaint({SONIVET_BIN}));
        hellos.push_back(toFirstPaint({HELLO_WIDGETS_BIN}));
        helps.push_back(toExit({SONIVET_CHECK_BIN, "--help"}));
        floors.push_back(toExit({CORE_HELP_BIN, "--help"}));
    }
    std::filesystem::remove_all(folder);

    for (const auto* times : {&windows, &hellos, &helps, &floors})
        if (std::ranges::any_of(*times, [](double t) { return t < 0; })) {
            std::fputs("a start failed\n", stderr);
            return 1;
        }
    const double window = median(windows), hello = median(hellos), help = median(helps), floor = median(floors);
    std::printf("load average %s before, %s after; medians of %d runs each\n", loadBefore.c_str(),
                loadAverage().c_str(), runs);
    std::printf("sonivet window painted: %.1f ms, Qt Widgets hello-world: %.1f ms, ratio %.2f (goal at most 1.5)\n",
                window, hello, window / hello);
    std::printf("sonivet-check --help: %.1f ms, QtCore command-line floor: %.1f ms, ratio %.2f (goal at most 2)\n",
                help, floor, help / floor);
    return 0;
}
