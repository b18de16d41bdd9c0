#pragma once

#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Model/InputSource.h"

#include "Platform/AudioDevices/Connection.h"
#include "ServerDevices.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// What the model tests against the private sound server share.
namespace ModelServer {

inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 60'000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// A sink's monitor, the instrument's loopback, as Live's source.
inline Vantro::InputSource monitorSource(const std::string& sink)
{
    return Vantro::InputSource::device(sink + ".monitor");
}

inline bool hasDevice(const std::vector<Vantro::AudioDevice>& devices, const std::string& uid)
{
    return std::ranges::any_of(devices, [&](const Vantro::AudioDevice& device) { return device.uid == uid; });
}

inline std::string monitorName(const std::string& sink)
{
    AudioDevices::Connection connection;
    return ServerDevices::monitorOf(connection, sink).name;
}

} // namespace ModelServer
