#pragma once

#include "Platform/Updates/NotesText.h"
#include "update_banner/UpdateBannerStage.h"
#include "update_banner/UpdateWindowCandidate.h"

#include <QList>
#include <QString>

#include <optional>

namespace update_banner {

// Where an offer is shown: in the banner, or in the update framework's window.
enum class UpdateBannerRoute { banner, standard };
// How the banner sits in a window: the top toolbar of a main window, or a bar
// laid over the top of the content.
enum class UpdateBannerPlacement { titlebarAccessory, overlay };
// The banner's buttons, in the order they appear.
enum class UpdateBannerAction { whatsNew, skip, later, install };

// The banner's rules, free of side effects.
namespace UpdateBannerLogic {

inline constexpr double minimumWindowWidth = 360;
inline constexpr double minimumWindowHeight = 160;
// The banner is never lower than this.
inline constexpr int minimumBannerHeight = 30;

bool isEligible(const UpdateWindowCandidate& candidate);
// The id of the window to carry the banner among `candidates` (front to back):
// the eligible key window, else the eligible main window, else the frontmost
// eligible one; none when no window is eligible.
std::optional<qint64> choose(const QList<UpdateWindowCandidate>& candidates);
UpdateBannerRoute route(bool userInitiated, bool critical, bool informationOnly, bool bannerEnabled,
                        bool windowAvailable);
UpdateBannerPlacement placement(bool hasTitleBar);
QList<UpdateBannerAction> actions(UpdateBannerStage stage, bool hasNotes);

// The badge to put on the icon: ours, unless someone else's shows.
std::optional<QString> badgeToSet(const std::optional<QString>& current, const QString& ours);
// Whether to take the badge away: only ours, and only while it still reads as we left it.
bool shouldClearBadge(const std::optional<QString>& current, const QString& ours, bool isOurs);

// Release notes as plain lines: the updater's own conversion, which its
// windows show too.
using Updates::decodeEntities;
using Updates::notesText;
using Updates::removeScriptAndStyle;

} // namespace UpdateBannerLogic

} // namespace update_banner
