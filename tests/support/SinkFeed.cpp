#include "tests/support/SinkFeed.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace TestSupport {

SinkFeed::SinkFeed(const std::string& sink, const std::filesystem::path& file)
{
    std::vector<std::string> arguments = {"pacat", "--playback", "--file-format", "--device=" + sink, file.string()};
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "pacat", nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        ADD_FAILURE() << "pacat could not be started";
    }
}

SinkFeed::~SinkFeed()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void soxSines(const std::filesystem::path& file, double rate, const std::vector<double>& frequencies, double peakDb,
              double seconds)
{
    std::vector<std::string> command = {"sox", "-n", "-r", std::to_string(int(rate)), "-e", "floating-point",
                                        "-b", "32", "-c", std::to_string(frequencies.size()), file.string(),
                                        "synth", std::to_string(seconds)};
    for (double frequency : frequencies) {
        command.push_back("sine");
        command.push_back(std::to_string(frequency));
    }
    command.insert(command.end(), {"gain", std::to_string(peakDb)});
    auto result = run(command);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

} // namespace TestSupport
