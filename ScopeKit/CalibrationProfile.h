#pragma once

#include "ScopeKit/ChannelCalibration.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// The calibrations of one input device's channels, stored in calibration.json.
struct CalibrationProfile {
    QString id;         // the input device's unique identifier, or "demo"
    QString deviceName; // the device's name when the profile was stored
    std::vector<ChannelCalibration> channels; // index 0 for channel 1
    QDateTime updated;  // when the profile was last stored, UTC

    // The channel's calibration, or the default one beyond the list.
    ChannelCalibration channel(int index) const;

    // All four keys. Decoding requires "id"; a missing or null name is the id,
    // missing channels are an empty list, then filled up to two default
    // calibrations, and a missing date is 0001-01-01.
    QJsonObject toJSON() const;
    static std::optional<CalibrationProfile> fromJSON(const QJsonValue& json);

    bool operator==(const CalibrationProfile&) const = default;
};

} // namespace ScopeKit
