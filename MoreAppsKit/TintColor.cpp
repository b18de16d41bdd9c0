/*
 * Turns a tint name into a colour by a linear search of a fixed table, then lets the matched
 * colour pair choose its value for the given palette.
 */
#include "MoreAppsKit/TintColor.h"

#include "Platform/Desktop/AdaptiveColor.h"

#include <utility>

namespace MoreAppsKit {

namespace {

// The standard system colours of the platform the listed applications run on.
const std::pair<const char*, Desktop::AdaptiveColor> tints[] = {
    {"red", {QColor(0xFF3B30), QColor(0xFF453A)}},    {"orange", {QColor(0xFF9500), QColor(0xFF9F0A)}},
    {"yellow", {QColor(0xFFCC00), QColor(0xFFD60A)}}, {"green", {QColor(0x34C759), QColor(0x30D158)}},
    {"mint", {QColor(0x00C7BE), QColor(0x63E6E2)}},   {"teal", {QColor(0x30B0C7), QColor(0x40C8E0)}},
    {"cyan", {QColor(0x32ADE6), QColor(0x64D2FF)}},   {"indigo", {QColor(0x5856D6), QColor(0x5E5CE6)}},
    {"purple", {QColor(0xAF52DE), QColor(0xBF5AF2)}}, {"pink", {QColor(0xFF2D55), QColor(0xFF375F)}},
    {"brown", {QColor(0xA2845E), QColor(0xAC8E68)}},  {"gray", {QColor(0x8E8E93), QColor(0x8E8E93)}},
};
// Stands outside the table because it is the fallback: "blue" matches no entry and arrives here
// just as an unknown name does.
const Desktop::AdaptiveColor blue{QColor(0x007AFF), QColor(0x0A84FF)};

} // namespace

QColor moreAppsTintColor(const QString& tint, const QPalette& palette)
{
    // The comparison is case-sensitive, so "Red" ends up blue.
    for (const auto& [name, color] : tints)
        if (tint == QLatin1String(name))
            return color.in(palette);
    return blue.in(palette);
}

} // namespace MoreAppsKit
