/*
 * Finds the audio server's devices by name and builds stream setups for tests. monitorOf and
 * monitorSetup both append ".monitor" to the sink's name, so the device and the stream mean the
 * same source.
 */
#include "ServerDevices.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace ServerDevices {

Vantro::AudioDevice deviceNamed(AudioDevices::Connection& connection, const std::string& uid)
{
    for (const auto& device : Vantro::AudioDevice::all(connection)) {
        if (device.uid == uid)
            return device;
    }
    // Records the failure without ending the test, so the caller carries on with the empty device.
    ADD_FAILURE() << "no device " << uid;
    return {};
}

Vantro::AudioDevice monitorOf(AudioDevices::Connection& connection, const std::string& sink)
{
    return deviceNamed(connection, sink + ".monitor");
}

AudioDevices::StreamSetup monitorSetup(const std::string& sink, std::uint32_t rate)
{
    AudioDevices::StreamSetup setup;
    setup.device = sink + ".monitor";
    setup.rate = rate;
    pa_channel_map_init_stereo(&setup.channelMap);
    return setup;
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace ServerDevices
