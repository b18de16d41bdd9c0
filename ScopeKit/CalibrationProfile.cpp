#include "ScopeKit/CalibrationProfile.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ScopeKit {

ChannelCalibration CalibrationProfile::channel(int index) const
{
    if (index < 0 || std::size_t(index) >= channels.size())
        return {};
    return channels[std::size_t(index)];
}

QJsonObject CalibrationProfile::toJSON() const
{
    QJsonArray channelArray;
    for (const ChannelCalibration& calibration : channels)
        channelArray.append(calibration.toJSON());
    return {
        {"id", id},
        {"deviceName", deviceName},
        {"channels", channelArray},
        {"updated", JSONFields::dateValue(updated, JSONFields::DateCoding::iso8601)},
    };
}

std::optional<CalibrationProfile> CalibrationProfile::fromJSON(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    if (!JSONFields::has(object, {"id"}))
        return std::nullopt;
    CalibrationProfile profile;
    profile.updated = JSONFields::earliestDate();
    using JSONFields::read;
    if (!read(object, "id", profile.id))
        return std::nullopt;
    profile.deviceName = profile.id;
    const bool ok = read(object, "deviceName", profile.deviceName)
        && read(object, "channels", profile.channels)
        && read(object, "updated", profile.updated, JSONFields::DateCoding::iso8601);
    if (!ok)
        return std::nullopt;
    if (profile.channels.size() < 2)
        profile.channels.resize(2);
    return profile;
}

} // namespace ScopeKit
