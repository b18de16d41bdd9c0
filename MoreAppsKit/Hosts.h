#pragma once

#include <QLatin1String>

namespace MoreAppsKit {

// The maker's web site: the feed's locations, the see-all link, the links that
// get a campaign query, and the application's own product page.
inline constexpr QLatin1String makerDomain{"pellowin.com"};
inline constexpr QLatin1String makerWwwHost{"www.pellowin.com"};

// The host of App Store product pages.
inline constexpr QLatin1String appStoreHost{"apps.apple.com"};

// The web store the maker sells through; its shop hosts lie below it.
inline constexpr QLatin1String makerStoreHost{"gumroad.com"};

} // namespace MoreAppsKit
