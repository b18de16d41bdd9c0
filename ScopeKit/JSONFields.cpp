#include "ScopeKit/JSONFields.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ScopeKit::JSONFields {

namespace {
bool isPresent(const QJsonValue& json)
{
    return !json.isUndefined() && !json.isNull();
}

// Stores convert(value at key) unless the key is missing or null; false when
// convert refuses the value.
template <typename T, typename Convert>
bool readWith(const QJsonObject& object, const char* key, T& value, Convert convert)
{
    const QJsonValue json = object.value(QLatin1String(key));
    if (!isPresent(json))
        return true;
    const std::optional<T> converted = convert(json);
    if (!converted)
        return false;
    value = *converted;
    return true;
}

std::optional<double> number(const QJsonValue& json)
{
    return json.isDouble() ? std::optional(json.toDouble()) : std::nullopt;
}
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

bool has(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (!isPresent(object.value(QLatin1String(key))))
            return false;
    return true;
}

} // namespace ScopeKit::JSONFields
