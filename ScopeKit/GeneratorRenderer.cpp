#include "ScopeKit/GeneratorRenderer.h"

#include <algorithm>

namespace ScopeKit {

GeneratorRenderer::GeneratorRenderer(const GeneratorSettings& initial)
    : m_mailbox(Command{initial, false, 0})
    , m_command{initial, false, 0}
    , m_scratch(scratchSize, 0.0f)
{
}

void GeneratorRenderer::post(const GeneratorSettings& settings, bool running, bool restart)
{
    const std::int64_t counter = m_mailbox.posted().restart;
    m_mailbox.post(Command{settings, running, restart ? counter + 1 : counter});
}

void GeneratorRenderer::render(std::int64_t count, float* left, float* right, double sampleRate)
{
    // A post under way keeps the previous command for this call.
    if (auto newest = m_mailbox.tryRead())
        m_command = *newest;
    if (m_command.restart != m_lastRestart) {
        m_lastRestart = m_command.restart;
        m_core.reset();
    }
    if (count <= 0)
        return;

    for (std::int64_t offset = 0; offset < count; offset += scratchSize) {
        const std::int64_t n = std::min(scratchSize, count - offset);
        if (!left && !right) {
            // Nobody listens, but the generator advances as if heard.
            m_core.render(m_command.settings, m_command.running, n, m_scratch.data(), nullptr, sampleRate);
        } else {
            m_core.render(m_command.settings, m_command.running, n,
                          left ? left + offset : nullptr, right ? right + offset : nullptr, sampleRate);
        }
    }
    m_gain.store(m_core.gain, std::memory_order_relaxed);
}

} // namespace ScopeKit
