#pragma once

namespace update_banner {

// How far the offered update has come, as the banner shows it.
enum class UpdateBannerStage { notDownloaded, downloaded, installing };

// The user's answer to an offer on show.
enum class UpdateBannerChoice { install, later, skip, showFullWindow };

} // namespace update_banner
