#pragma once

#include "ScopeKit/GeneratorCore.h"
#include "ScopeKit/Mailbox.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ScopeKit {

// The generator shared by a posting thread (the main thread) and one real-time
// thread that renders it. They share only the mailbox; the core and the last
// command belong to the rendering thread.
class GeneratorRenderer final {
public:
    struct Command {
        GeneratorSettings settings;
        bool running = false;
        std::int64_t restart = 0;   // a change asks the rendering thread to restart the waveform
        bool operator==(const Command&) const = default;
    };

    // Frames rendered per core call; a request without buffers is rendered here.
    static constexpr std::int64_t scratchSize = 8192;

    explicit GeneratorRenderer(const GeneratorSettings& initial = {});

    GeneratorRenderer(const GeneratorRenderer&) = delete;
    GeneratorRenderer& operator=(const GeneratorRenderer&) = delete;

    // Posting thread. Settings are posted as given: callers sanitise them first.
    void post(const GeneratorSettings& settings, bool running, bool restart);
    // Posting thread: the command now in the mailbox.
    Command postedCommand() const { return mailbox_.posted(); }

    // Rendering thread: fills exactly count frames of each buffer given (either may
    // be null). Takes no lock, allocates nothing, makes no system call.
    void render(std::int64_t count, float* left, float* right, double sampleRate);

    // The gain at the end of the latest render call; any thread may ask.
    double currentGain() const { return gain_.load(std::memory_order_relaxed); }

private:
    Mailbox<Command> mailbox_;
    Command command_;
    GeneratorCore core_;
    std::int64_t lastRestart_ = 0;
    std::vector<float> scratch_;
    std::atomic<double> gain_{0};
};

} // namespace ScopeKit
