#pragma once

namespace Updates {

// How far an offered update has come: nothing fetched yet; unpacked beside a
// `current` that still names another version; or `current` already names it,
// so installing only relaunches.
enum class Stage { notDownloaded, downloaded, installing };

// What the user driver is told about an offer besides its item.
struct State {
    bool userInitiated = false;
    Stage stage = Stage::notDownloaded;
};

} // namespace Updates
