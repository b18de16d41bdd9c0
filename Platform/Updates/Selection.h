#pragma once

#include "Platform/Updates/Item.h"

#include <QString>

#include <optional>
#include <vector>

namespace Updates {

// What an item's requirements are compared with.
struct System {
    QString architecture;  // as QSysInfo::buildCpuArchitecture() names it
    QString glibc;
    QString qt;

    // The system this process runs on.
    static System running();
};

// Whether the item can run on the system.
bool fits(const Item& item, const System& system);

// The item to offer: the largest fitting build above the running one, passing
// over the skipped build (background checks only).
std::optional<Item> selectOffer(const std::vector<Item>& items, qint64 runningBuild, const System& system,
                                std::optional<qint64> skippedBuild = std::nullopt);

} // namespace Updates
