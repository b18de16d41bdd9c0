/*
 * Renders left and right into buffers of chunkFrames each and interleaves them, piece by piece, so
 * a request may be longer than the buffers.
 */
#include "Vantro/Audio/GeneratorPull.h"

#include "ScopeKit/GeneratorRenderer.h"

#include <algorithm>

namespace Vantro {

GeneratorPull::GeneratorPull(ScopeKit::GeneratorRenderer& renderer, double sampleRate)
    : renderer_(renderer), sampleRate_(sampleRate), left_(chunkFrames), right_(chunkFrames)
{
}

void GeneratorPull::render(float* interleaved, std::int64_t frames)
{
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(chunkFrames, frames - done);
        renderer_.render(n, left_.data(), right_.data(), sampleRate_);
        // Two floats make a frame, so after 100 frames the next piece begins at float 200.
        float* out = interleaved + 2 * done;
        for (std::int64_t i = 0; i < n; ++i) {
            out[2 * i] = left_[std::size_t(i)];
            out[2 * i + 1] = right_[std::size_t(i)];
        }
        done += n;
    }
}

} // namespace Vantro
