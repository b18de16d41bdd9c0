#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// A PulseAudio server of the test executable's own: its socket, home and
// runtime folder in a temporary folder, anonymous access, no desktop session,
// and two float32 stereo null sinks, sink48 at 48 kHz and sink44 at 44.1 kHz.
// shared() starts it on first use and points PULSE_SERVER at it.
class PulseServer {
public:
    static constexpr const char* sink48 = "sonivet_test_48k";
    static constexpr const char* sink44 = "sonivet_test_44k";

    static PulseServer& shared();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // A float32 null sink named name, described as description (else as name,
    // which makes its device name; spaces and markup are kept, single quotes are
    // not allowed); the module's index, for unloadModule.
    int loadNullSink(const std::string& name, int rate, int channels, const std::string& description = {});
    // A float32 source named name that records sink48's monitor, with one or
    // two channels, its device.bus property set to bus ("usb", "pci", …) and
    // described as description; the module's index, for unloadModule.
    int loadSource(const std::string& name, int channels, const std::string& bus, const std::string& description);
    void unloadModule(int module);

    void kill();     // SIGKILL: the server vanishes without a word
    void stop();     // SIGSTOP: the server holds every connection and answers nothing
    void resume();   // SIGCONT after stop()
    void restart();  // kills it if it runs and starts it afresh with the two sinks alone

    // pactl against this server; fails the test when pactl does.
    std::string pactl(const std::vector<std::string>& arguments);

private:
    PulseServer();
    void start();

    TempDir folder_;
    std::string address_;
    pid_t pid_ = -1;
    bool stopped_ = false;
};

} // namespace TestSupport
