#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// pacat playing a WAV file into a sink of the private server (PulseServer must
// have started), stopped when the object goes. It keeps pacat's default latency:
// seconds of buffer, so a busy machine never starves the sink into gaps.
class SinkFeed {
public:
    SinkFeed(const std::string& sink, const std::filesystem::path& file);
    ~SinkFeed();
    SinkFeed(const SinkFeed&) = delete;
    SinkFeed& operator=(const SinkFeed&) = delete;

private:
    pid_t pid_ = -1;
};

// A 32-bit float WAV that sox synthesises: one sine per channel at the given
// frequencies, each peaking at peakDb dBFS.
void soxSines(const std::filesystem::path& file, double rate, const std::vector<double>& frequencies, double peakDb,
              double seconds);

} // namespace TestSupport
