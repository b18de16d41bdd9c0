#pragma once

#include "Platform/AudioFile/Reader.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TestSupport {

// Every frame an open file gives from where it stands to its real end, read in
// blocks of `blockFrames`. Inline, as only the tests that link the readers use it.
inline Planar readAll(AudioFile::Reader& reader, std::int64_t blockFrames = 65536)
{
    const auto channels = static_cast<size_t>(reader.format().channels);
    Planar samples(channels);
    Planar block(channels, std::vector<float>(static_cast<size_t>(blockFrames)));
    std::vector<float*> pointers;
    for (auto& channel : block)
        pointers.push_back(channel.data());
    while (const std::int64_t got = reader.read(pointers.data(), blockFrames)) {
        EXPECT_LE(got, blockFrames);
        for (size_t c = 0; c < channels; ++c)
            samples[c].insert(samples[c].end(), block[c].begin(), block[c].begin() + got);
    }
    return samples;
}

} // namespace TestSupport
