#pragma once

#include "Platform/Updates/Item.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace Updates {

// The largest feed accepted, in bytes.
inline constexpr qint64 maximumFeedSize = 1 << 20;

// The items of a feed document, or none when any rule is broken (the whole
// feed is refused, never part of it). `fault` receives a short reason for the
// log.
std::optional<std::vector<Item>> parseFeed(const QByteArray& json, QString* fault = nullptr);

} // namespace Updates
