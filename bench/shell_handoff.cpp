// Times a hand-off launch, a second sonivet handing one path to a running
// first, against the start and quit of a bare QApplication, both on the
// offscreen platform, alternating, and reports the medians and their ratio.
// Usage: bench_shell_handoff [runs]   (run with --bare, it is the bare program)
#include <QApplication>
#include <QTimer>

#include "bench/support/Spawn.h"

#include <fcntl.h>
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
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from starting the program to its exit; negative when it failed.
double timed(const std::vector<std::string>& arguments)
{
    const auto begin = Clock::now();
    const pid_t pid = Bench::spawn(arguments, Bench::inherited, Bench::nowhere);
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare") {
        QApplication app(argc, argv);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return QApplication::exec();
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // A home and a runtime folder of the run's own, and no sound server, so the
    // user's running Sonivet and settings are never touched.
    char pattern[] = "/tmp/bench-handoff-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", folder}, {"HOME", folder}, {"XDG_CONFIG_HOME", folder / "config"},
          {"XDG_DATA_HOME", folder / "data"}, {"PULSE_SERVER", "unix:" + (folder / "no-server").string()}})
        setenv(name, value.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path document = folder / "take.wav";
    std::ofstream(document).put('\0');

    const pid_t first = Bench::spawn({SONIVET_BIN}, Bench::inherited, Bench::nowhere);
    while (!std::filesystem::exists(folder / "sonivet-instance"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::vector<double> handOffs, bares;
    for (int run = 0; run < runs; ++run) {
        handOffs.push_back(timed({SONIVET_BIN, document.string()}));
        bares.push_back(timed({argv[0], "--bare"}));
    }
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    std::filesystem::remove_all(folder);

    if (std::ranges::any_of(handOffs, [](double t) { return t < 0; }) ||
        std::ranges::any_of(bares, [](double t) { return t < 0; })) {
        std::fputs("a launch failed\n", stderr);
        return 1;
    }
    const double handOff = median(handOffs), bare = median(bares);
    std::printf("hand-off launch: %.1f ms, bare QApplication: %.1f ms (medians of %d), ratio %.2f (goal at most 1.5)\n",
                handOff, bare, runs, handOff / bare);
    return 0;
}
