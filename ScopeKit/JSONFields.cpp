#include "ScopeKit/JSONFields.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ScopeKit::JSONFields {

namespace {
std::optional<double> number(const QJsonValue& json)
{
    return json.isDouble() ? std::optional(json.toDouble()) : std::nullopt;
}

std::optional<QString> string(const QJsonValue& json)
{
    return json.isString() ? std::optional(json.toString()) : std::nullopt;
}

const qint64 millisecondsTo2001 = 978'307'200'000;

QDateTime latestDate()
{
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
}

std::optional<QDateTime> withinYears(const QDateTime& date)
{
    if (!date.isValid() || date < earliestDate() || date > latestDate())
        return std::nullopt;
    return date.toUTC();
}

// 2025-01-31T09:30:00Z, or with an offset such as +01:00 in place of Z; no fraction.
std::optional<QDateTime> isoDate(const QJsonValue& json)
{
    static const QRegularExpression form(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:Z|([+-])([0-9]{2}):([0-9]{2}))$");
    if (!json.isString())
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(json.toString());
    if (!match.hasMatch())
        return std::nullopt;
    auto field = [&](int n) { return match.captured(n).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    const int offsetMinutes = field(8) * 60 + field(9);
    if (!date.isValid() || !time.isValid() || field(8) > 23 || field(9) > 59)
        return std::nullopt;
    const int offsetSeconds = (match.captured(7) == "-" ? -60 : 60) * offsetMinutes;
    return withinYears(QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds));
}

std::optional<QDateTime> secondsSince2001(const QJsonValue& json)
{
    const std::optional<double> seconds = number(json);
    if (!seconds)
        return std::nullopt;
    // Bounds checked in floating point first: a huge number must not reach the integer conversion.
    const double milliseconds = std::round(*seconds * 1000) + double(millisecondsTo2001);
    if (!(milliseconds >= double(earliestDate().toMSecsSinceEpoch())
          && milliseconds <= double(latestDate().toMSecsSinceEpoch())))
        return std::nullopt;
    return withinYears(QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC));
}
}

bool isPresent(const QJsonValue& json)
{
    return !json.isUndefined() && !json.isNull();
}

bool read(const QJsonObject& object, const char* key, double& value)
{
    return readWith(object, key, value, number);
}

bool read(const QJsonObject& object, const char* key, int& value)
{
    return readWith(object, key, value, [](const QJsonValue& json) -> std::optional<int> {
        const auto x = number(json);
        // Any whole number a 64-bit integer holds is a valid count; beyond int it
        // saturates, and the sanitising or ceilings of each value take it from there.
        if (!x || *x != std::trunc(*x) || std::abs(*x) >= 0x1p63)
            return std::nullopt;
        return int(std::clamp(*x, double(INT_MIN), double(INT_MAX)));
    });
}

bool read(const QJsonObject& object, const char* key, bool& value)
{
    return readWith(object, key, value, [](const QJsonValue& json) {
        return json.isBool() ? std::optional(json.toBool()) : std::nullopt;
    });
}

bool read(const QJsonObject& object, const char* key, std::optional<double>& value)
{
    value.reset();
    double x = 0;
    if (!isPresent(object.value(QLatin1String(key))))
        return true;
    if (!read(object, key, x))
        return false;
    value = x;
    return true;
}

bool read(const QJsonObject& object, const char* key, QString& value)
{
    return readWith(object, key, value, string);
}

bool read(const QJsonObject& object, const char* key, QUuid& value)
{
    return readWith(object, key, value, [](const QJsonValue& json) -> std::optional<QUuid> {
        static const QRegularExpression form(
            "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$");
        if (!json.isString() || !form.match(json.toString()).hasMatch())
            return std::nullopt;
        return QUuid(json.toString());
    });
}

bool read(const QJsonObject& object, const char* key, QDateTime& value, DateCoding coding)
{
    return readWith(object, key, value, coding == DateCoding::iso8601 ? isoDate : secondsSince2001);
}

QJsonValue dateValue(const QDateTime& date, DateCoding coding)
{
    if (coding == DateCoding::iso8601)
        return date.toUTC().toString(Qt::ISODate);
    return double(date.toMSecsSinceEpoch() - millisecondsTo2001) / 1000;
}

QDateTime earliestDate()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool has(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (!isPresent(object.value(QLatin1String(key))))
            return false;
    return true;
}

} // namespace ScopeKit::JSONFields
