#pragma once

#include "Platform/AudioDevices/Connection.h"
#include "Platform/AudioDevices/Stream.h"
#include "Vantro/Audio/AudioDevice.h"

#include <cstdint>
#include <string>

namespace ServerDevices {

// The device the server names uid (a sink's monitor is "<sink>.monitor"); fails
// the test and answers an empty device when there is none.
Vantro::AudioDevice deviceNamed(AudioDevices::Connection& connection, const std::string& uid);
// The source that records what the sink plays.
Vantro::AudioDevice monitorOf(AudioDevices::Connection& connection, const std::string& sink);
// A stereo record stream of the sink's monitor at the rate, the server's buffer otherwise.
AudioDevices::StreamSetup monitorSetup(const std::string& sink, std::uint32_t rate);

// Whether the caller runs on the thread of the application object.
bool onMainThread();

} // namespace ServerDevices
