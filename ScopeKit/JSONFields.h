#pragma once

#include "Platform/RawValue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Decoding of the stored value types: a missing or null key keeps the member's
// default; a value of the wrong type makes the enclosing value fail (read returns false).
namespace ScopeKit::JSONFields {

bool read(const QJsonObject& object, const char* key, double& value);
// Whole numbers only (12.5 for a count is the wrong type), saturated to int range.
bool read(const QJsonObject& object, const char* key, int& value);
bool read(const QJsonObject& object, const char* key, bool& value);
// Absent, not the default, when missing or null.
bool read(const QJsonObject& object, const char* key, std::optional<double>& value);
bool read(const QJsonObject& object, const char* key, QString& value);
// The 36-character text form only (no braces).
bool read(const QJsonObject& object, const char* key, QUuid& value);

// How dates are stored: the list files use ISO 8601 texts in UTC with whole
// seconds; the setup kept in the settings uses a number of seconds since
// 2001-01-01T00:00:00Z.
enum class DateCoding { iso8601, secondsSince2001 };

// Dates are read only within the years 1 … 9999 (UTC), so that whatever is read
// can be written back in the same form.
bool read(const QJsonObject& object, const char* key, QDateTime& value, DateCoding coding);
QJsonValue dateValue(const QDateTime& date, DateCoding coding);
// The date of a missing or null key: 0001-01-01T00:00:00Z.
QDateTime earliestDate();
// Upper-case, without braces.
QString uuidText(const QUuid& id);

// True when every key is present and not null (for values whose keys are required).
bool has(const QJsonObject& object, std::initializer_list<const char*> keys);

// False for a missing or null value, which keeps the default.
bool isPresent(const QJsonValue& json);

// Stores convert(value at key) unless the key is missing or null; false when
// convert refuses the value.
template <typename T, typename Convert>
bool readWith(const QJsonObject& object, const char* key, T& value, Convert convert)
{
    const QJsonValue json = object.value(QLatin1String(key));
    if (!isPresent(json))
        return true;
    std::optional<T> converted = convert(json);
    if (!converted)
        return false;
    value = std::move(*converted);
    return true;
}

// An enumeration stored as the text of its case name (RawValues).
template <typename Enum>
bool read(const QJsonObject& object, const char* key, Enum& value)
    requires std::is_enum_v<Enum>
{
    return readWith(object, key, value, [](const QJsonValue& json) -> std::optional<Enum> {
        return json.isString() ? Platform::fromRawValue<Enum>(json.toString().toStdString()) : std::nullopt;
    });
}

// A value with a decoder of its own (`static std::optional<T> fromJSON(const QJsonValue&)`).
template <typename T>
bool read(const QJsonObject& object, const char* key, T& value)
    requires requires(const QJsonValue& json) { { T::fromJSON(json) } -> std::same_as<std::optional<T>>; }
{
    return readWith(object, key, value, T::fromJSON);
}

// An array of such values; one element that fails to decode fails the whole.
template <typename T>
bool read(const QJsonObject& object, const char* key, std::vector<T>& list)
    requires requires(const QJsonValue& json) { { T::fromJSON(json) } -> std::same_as<std::optional<T>>; }
{
    return readWith(object, key, list, [](const QJsonValue& json) -> std::optional<std::vector<T>> {
        if (!json.isArray())
            return std::nullopt;
        std::vector<T> decoded;
        for (const QJsonValue& element : json.toArray()) {
            std::optional<T> value = T::fromJSON(element);
            if (!value)
                return std::nullopt;
            decoded.push_back(std::move(*value));
        }
        return decoded;
    });
}

template <typename Enum>
QString text(Enum value)
    requires std::is_enum_v<Enum>
{
    const std::string_view raw = Platform::rawValue(value);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

} // namespace ScopeKit::JSONFields
