#include "MoreAppsKit/MoreAppsLoaderMeta.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace MoreAppsKit {

namespace {

// 1 January 2001 00:00:00 UTC, the epoch of "checkedAt", in Unix milliseconds.
constexpr qint64 referenceEpochMs = 978'307'200'000;

// The string under `key`: absent when missing or null, false when of another type.
bool readText(const QJsonObject& object, const char* key, std::optional<QString>& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

QByteArray MoreAppsLoaderMeta::toJson() const
{
    QJsonObject object;
    for (const auto& [key, value] : {std::pair{"etag", &etag}, {"lastModified", &lastModified}, {"url", &url}})
        if (*value)
            object.insert(QLatin1String(key), **value);
    if (checkedAt)
        object.insert(QLatin1String("checkedAt"), double(checkedAt->toMSecsSinceEpoch() - referenceEpochMs) / 1000);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<MoreAppsLoaderMeta> MoreAppsLoaderMeta::fromJson(const QByteArray& document)
{
    const QJsonDocument json = QJsonDocument::fromJson(document);
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    MoreAppsLoaderMeta meta;
    if (!readText(object, "etag", meta.etag) || !readText(object, "lastModified", meta.lastModified) ||
        !readText(object, "url", meta.url))
        return std::nullopt;
    const QJsonValue checked = object.value(QLatin1String("checkedAt"));
    if (checked.isDouble()) {
        // Beyond ±30,000 years a date means no more than "long ago" or "in the future".
        const double seconds = std::clamp(checked.toDouble(), -1e12, 1e12);
        meta.checkedAt = QDateTime::fromMSecsSinceEpoch(referenceEpochMs + qRound64(seconds * 1000), Qt::UTC);
    }
    else if (!checked.isUndefined() && !checked.isNull())
        return std::nullopt;
    return meta;
}

} // namespace MoreAppsKit
