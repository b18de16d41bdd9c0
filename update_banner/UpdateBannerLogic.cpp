/*
 * Decides which window may carry the banner, whether an offer goes there at all, which buttons it
 * gets and when the icon's badge may change. The functions work on their arguments alone and keep
 * no state; callers gather the facts beforehand and carry out the result. choose() ranks only the
 * candidates that isEligible() lets through.
 */
#include "update_banner/UpdateBannerLogic.h"

namespace update_banner::UpdateBannerLogic {

bool isEligible(const UpdateWindowCandidate& candidate)
{
    // Written so that a size that is not a number fails.
    const bool bigEnough = candidate.width >= minimumWindowWidth && candidate.height >= minimumWindowHeight;
    return candidate.isVisible && !candidate.isMiniaturized && (candidate.isMain || candidate.canBecomeMain) &&
           candidate.isNormalLevel && !candidate.isSheet && !candidate.isPanel && !candidate.isUpdaterWindow &&
           bigEnough;
}

std::optional<qint64> choose(const QList<UpdateWindowCandidate>& candidates)
{
    const UpdateWindowCandidate* key = nullptr;
    const UpdateWindowCandidate* main = nullptr;
    const UpdateWindowCandidate* front = nullptr;
    // One pass keeps the first eligible hit for each role, so the window nearer the front wins a
    // tie. If the key window is too small, an eligible main window is taken even when another
    // eligible window lies in front of it.
    for (const UpdateWindowCandidate& candidate : candidates) {
        if (!isEligible(candidate))
            continue;
        if (!front)
            front = &candidate;
        if (!main && candidate.isMain)
            main = &candidate;
        if (!key && candidate.isKey)
            key = &candidate;
    }
    const UpdateWindowCandidate* chosen = key ? key : main ? main : front;
    if (!chosen)
        return std::nullopt;
    return chosen->id;
}

UpdateBannerRoute route(bool userInitiated, bool critical, bool informationOnly, bool bannerEnabled,
                        bool windowAvailable)
{
    // Any one of these is enough to send the offer to the framework's window.
    if (userInitiated || critical || informationOnly || !bannerEnabled || !windowAvailable)
        return UpdateBannerRoute::standard;
    return UpdateBannerRoute::banner;
}

UpdateBannerPlacement placement(bool hasTitleBar)
{
    return hasTitleBar ? UpdateBannerPlacement::titlebarAccessory : UpdateBannerPlacement::overlay;
}

QList<UpdateBannerAction> actions(UpdateBannerStage stage, bool hasNotes)
{
    QList<UpdateBannerAction> result;
    if (hasNotes)
        result << UpdateBannerAction::whatsNew;
    // An update already installing can no longer be skipped; with notes it gets whatsNew, later
    // and install.
    if (stage != UpdateBannerStage::installing)
        result << UpdateBannerAction::skip;
    result << UpdateBannerAction::later << UpdateBannerAction::install;
    return result;
}

std::optional<QString> badgeToSet(const std::optional<QString>& current, const QString& ours)
{
    // An empty badge counts as none. No value returned means that the icon is to be left alone.
    if (current && !current->isEmpty() && *current != ours)
        return std::nullopt;
    return ours;
}

bool shouldClearBadge(const std::optional<QString>& current, const QString& ours, bool isOurs)
{
    return isOurs && current && *current == ours;
}

} // namespace update_banner::UpdateBannerLogic
