#pragma once

#include "ScopeKit/RawValue.h"

#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <optional>
#include <type_traits>

// Decoding of the stored value types: a missing or null key keeps the member's
// default; a value of the wrong type makes the enclosing value fail (read returns false).
namespace ScopeKit::JSONFields {

bool read(const QJsonObject& object, const char* key, double& value);
// Whole numbers only (12.5 for a count is the wrong type), saturated to int range.
bool read(const QJsonObject& object, const char* key, int& value);
bool read(const QJsonObject& object, const char* key, bool& value);
// Absent, not the default, when missing or null.
bool read(const QJsonObject& object, const char* key, std::optional<double>& value);

// True when every key is present and not null (for values whose keys are required).
bool has(const QJsonObject& object, std::initializer_list<const char*> keys);

// An enumeration stored as the text of its case name (RawValues).
template <typename Enum>
bool read(const QJsonObject& object, const char* key, Enum& value)
    requires std::is_enum_v<Enum>
{
    const QJsonValue json = object.value(QLatin1String(key));
    if (json.isUndefined() || json.isNull())
        return true;
    const auto found = json.isString() ? fromRawValue<Enum>(json.toString().toStdString()) : std::nullopt;
    if (!found)
        return false;
    value = *found;
    return true;
}

template <typename Enum>
QString text(Enum value)
    requires std::is_enum_v<Enum>
{
    const std::string_view raw = rawValue(value);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

} // namespace ScopeKit::JSONFields
