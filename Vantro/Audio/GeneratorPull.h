#pragma once

#include <cstdint>
#include <vector>

namespace ScopeKit {
class GeneratorRenderer;
}

namespace Vantro {

// The generator as a stereo playback stream pulls it: rendered into two channel
// buffers made once, then interleaved into the stream's buffer. Used by one
// thread at a time (the stream's); takes no lock and allocates nothing.
class GeneratorPull {
public:
    // Frames rendered per step; a longer request is filled in steps.
    static constexpr std::int64_t chunkFrames = 8192;

    GeneratorPull(ScopeKit::GeneratorRenderer& renderer, double sampleRate);

    // Fills frames left-right pairs.
    void render(float* interleaved, std::int64_t frames);

private:
    ScopeKit::GeneratorRenderer& renderer_;
    double sampleRate_;
    std::vector<float> left_;
    std::vector<float> right_;
};

} // namespace Vantro
