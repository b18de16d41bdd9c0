/*
 * Reads a property without inserting the missing key, as operator[] would.
 */
#include "Platform/AudioDevices/Device.h"

namespace AudioDevices {

std::string Device::property(const std::string& key) const
{
    auto found = properties.find(key);
    return found == properties.end() ? std::string() : found->second;
}

} // namespace AudioDevices
