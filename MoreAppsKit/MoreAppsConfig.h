#pragma once

#include <QString>

#include <optional>

namespace MoreAppsKit {

// What a host application tells the list about itself.
struct MoreAppsConfig {
    QString thisApp;    // the host's own entry id, left out of the list
    QString utmSource;  // the campaign source of links to the maker's site
    bool isDirect = false;  // a build the maker sells itself: every link kept, and the see-all row shown
    std::optional<QString> bundleID;  // the host's identifier, also left out of the list
    bool allowsNetwork = false;

    // Without a campaign source, the host's entry id stands for it.
    MoreAppsConfig(const QString& thisApp, const std::optional<QString>& utmSource, bool isDirect,
                   const std::optional<QString>& bundleID, bool allowsNetwork)
        : thisApp(thisApp), utmSource(utmSource.value_or(thisApp)), isDirect(isDirect), bundleID(bundleID),
          allowsNetwork(allowsNetwork)
    {
    }

    bool operator==(const MoreAppsConfig&) const = default;
};

// Whether the process may reach the network at all.
namespace MoreAppsNetwork {

// True when the process is not sandboxed or holds the network-client right.
constexpr bool allows(bool sandboxed, bool networkClient)
{
    return !sandboxed || networkClient;
}

// Linux grants no sandbox rights to an application: never sandboxed.
constexpr bool isAllowed = allows(false, false);

} // namespace MoreAppsNetwork

} // namespace MoreAppsKit
