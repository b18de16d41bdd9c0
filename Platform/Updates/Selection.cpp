#include "Platform/Updates/Selection.h"

#include <QSysInfo>
#include <QVersionNumber>

#include <gnu/libc-version.h>

namespace Updates {

System System::running()
{
    return {QSysInfo::buildCpuArchitecture(), QString::fromLatin1(gnu_get_libc_version()), QString::fromLatin1(qVersion())};
}

bool fits(const Item& item, const System& system)
{
    const auto atLeast = [](const QString& have, const QString& need) {
        return need.isEmpty() || QVersionNumber::fromString(have) >= QVersionNumber::fromString(need);
    };
    return (item.architecture.isEmpty() || item.architecture == system.architecture)
           && atLeast(system.glibc, item.minimumGlibc) && atLeast(system.qt, item.minimumQt);
}

std::optional<Item> selectOffer(const std::vector<Item>& items, qint64 runningBuild, const System& system,
                                std::optional<qint64> skippedBuild)
{
    const Item* best = nullptr;
    // The feed is not signed: a skipped build passes over that build alone,
    // so skipping a forged huge one cannot hide every real release after it.
    for (const auto& item : items)
        if (item.build > runningBuild && item.build != skippedBuild && fits(item, system)
            && (!best || item.build > best->build))
            best = &item;
    if (!best)
        return std::nullopt;
    return *best;
}

} // namespace Updates
