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
    ADD_FAILURE() << "no device " << uid;
    return {};
}

Vantro::AudioDevice monitorOf(AudioDevices::Connection& connection, const std::string& sink)
{
    return deviceNamed(connection, sink + ".monitor");
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace ServerDevices
