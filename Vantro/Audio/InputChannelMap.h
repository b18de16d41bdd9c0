#pragma once

#include <optional>

namespace Vantro {

// The 0-based device channels that feed ring channels 1 and 2 of an input.
struct InputChannelMap {
    int first = 0;
    std::optional<int> second; // none: mono

    int clientChannels() const { return second ? 2 : 1; }

    // Each requested channel clamped to the device's 0 … channels − 1 (both may
    // name the same one); mono when no second was asked for or the device has one
    // channel. None when the device has no channels.
    static std::optional<InputChannelMap> clamp(int deviceChannels, int first, std::optional<int> second);

    friend bool operator==(const InputChannelMap&, const InputChannelMap&) = default;
};

} // namespace Vantro
