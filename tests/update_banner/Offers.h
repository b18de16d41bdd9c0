#pragma once

#include "update_banner/UpdateBanner.h"

// Sonivet 2.1 offered while 2.0 runs, not downloaded yet, with notes.
inline update_banner::UpdateBanner::Offer sonivet21()
{
    update_banner::UpdateBanner::Offer offer;
    offer.appName = QStringLiteral("Sonivet");
    offer.version = QStringLiteral("2.1");
    offer.currentVersion = QStringLiteral("2.0");
    offer.notes = QStringLiteral("• Faster checks");
    return offer;
}
