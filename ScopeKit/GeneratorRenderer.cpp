#include "ScopeKit/GeneratorRenderer.h"

#include <algorithm>

namespace ScopeKit {

GeneratorRenderer::GeneratorRenderer(const GeneratorSettings& initial)
    : mailbox_(Command{initial, false, 0})
    , command_{initial, false, 0}
    , scratch_(scratchSize, 0.0f)
{
}

void GeneratorRenderer::post(const GeneratorSettings& settings, bool running, bool restart)
{
    const std::int64_t counter = mailbox_.posted().restart;
    mailbox_.post(Command{settings, running, restart ? counter + 1 : counter});
}

void GeneratorRenderer::render(std::int64_t count, float* left, float* right, double sampleRate)
{
    // A post under way keeps the previous command for this call.
    if (auto newest = mailbox_.tryRead())
        command_ = *newest;
    if (command_.restart != lastRestart_) {
        lastRestart_ = command_.restart;
        core_.reset();
    }
    if (count <= 0)
        return;

    for (std::int64_t offset = 0; offset < count; offset += scratchSize) {
        const std::int64_t n = std::min(scratchSize, count - offset);
        if (!left && !right) {
            // Nobody listens, but the generator advances as if heard.
            core_.render(command_.settings, command_.running, n, scratch_.data(), nullptr, sampleRate);
        } else {
            core_.render(command_.settings, command_.running, n,
                          left ? left + offset : nullptr, right ? right + offset : nullptr, sampleRate);
        }
    }
    gain_.store(core_.gain, std::memory_order_relaxed);
}

} // namespace ScopeKit
