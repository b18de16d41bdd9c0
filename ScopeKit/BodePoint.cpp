#include "ScopeKit/BodePoint.h"

#include "ScopeKit/JSONFields.h"

#include <QJsonObject>

namespace ScopeKit {

QJsonObject BodePoint::toJSON() const
{
    QJsonObject json{
        {"frequency", frequency},
        {"gainDB", gainDB},
        {"levelDB", levelDB},
        {"valid", valid},
    };
    if (phaseDegrees)
        json.insert("phaseDegrees", *phaseDegrees);
    return json;
}

std::optional<BodePoint> BodePoint::fromJSON(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    if (!json.isObject() || !JSONFields::has(object, {"frequency", "gainDB", "levelDB", "valid"}))
        return std::nullopt;
    BodePoint point;
    using JSONFields::read;
    const bool ok = read(object, "frequency", point.frequency)
        && read(object, "gainDB", point.gainDB)
        && read(object, "phaseDegrees", point.phaseDegrees)
        && read(object, "levelDB", point.levelDB)
        && read(object, "valid", point.valid);
    if (!ok)
        return std::nullopt;
    return point;
}

} // namespace ScopeKit
