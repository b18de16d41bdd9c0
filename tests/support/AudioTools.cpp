#include "tests/support/AudioTools.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace TestSupport {

namespace {

ProcessResult checked(const std::vector<std::string>& argv, const std::string& input = {})
{
    auto result = run(argv, input);
    EXPECT_EQ(result.exitCode, 0) << argv.front() << ": " << result.err;
    return result;
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

} // namespace

std::vector<std::int32_t> soxSamples(const std::filesystem::path& file)
{
    auto raw = checked({"sox", file.string(), "-t", "raw", "-e", "signed", "-b", "32", "-L", "-"}).out;
    std::vector<std::int32_t> samples(raw.size() / sizeof(std::int32_t));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(std::int32_t));
    return samples;
}

std::string soxiFormat(const std::filesystem::path& file)
{
    const auto type = firstLine(checked({"soxi", "-t", file.string()}).out);
    const auto info = checked({"soxi", file.string()}).out;
    const std::string key = "Sample Encoding: ";
    const auto at = info.find(key);
    if (at == std::string::npos)
        return type + ": ?";
    return type + ": " + firstLine(info.substr(at + key.size()));
}

std::string ffprobeStream(const std::filesystem::path& file, const std::string& entries)
{
    return checked({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entries, "-of",
                    "default=noprint_wrappers=1", file.string()})
        .out;
}

double oversampledPeak(const std::filesystem::path& file)
{
    const int rate = std::stoi(firstLine(checked({"soxi", "-r", file.string()}).out));
    // "stat" reports on stderr. Very high quality (-v) keeps the resampler's own ripple negligible, and
    // linear phase (-L) leaves the waveform's shape, and so its peaks, as they are.
    const auto report = checked({"sox", file.string(), "-n", "rate", "-v", "-L", std::to_string(16 * rate), "stat"})
                            .err;
    double largest = 0;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Maximum amplitude:", 0) == 0 || line.rfind("Minimum amplitude:", 0) == 0)
            largest = std::max(largest, std::abs(std::stod(line.substr(line.find(':') + 1))));
    }
    return 20 * std::log10(largest);
}

} // namespace TestSupport
