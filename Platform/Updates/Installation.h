#pragma once

#include "Platform/Updates/Item.h"
#include "Platform/Updates/State.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace Updates {

// The per-user install the updater manages: `versions/<version>/` with
// `bin/sonivet` and `build-info.json`, `current` a relative link to one of
// them, and `.downloads/` for archives on their way in.
class Installation {
public:
    explicit Installation(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path versions() const { return folder_ / "versions"; }
    std::filesystem::path downloads() const { return folder_ / ".downloads"; }
    std::filesystem::path current() const { return folder_ / "current"; }
    std::filesystem::path currentExecutable() const { return current() / "bin" / "sonivet"; }

    // The version folder whose bin/sonivet or bin/sonivet-app this is
    // (resolved), or none when the program runs from anywhere else.
    std::optional<QString> versionRunning(const std::filesystem::path& applicationFile) const;
    // The version `current` names, or none.
    std::optional<QString> currentVersion() const;
    // Whether versions/<version> holds this very build.
    bool holds(const QString& version, qint64 build) const;
    // How far the item has come, for a copy that runs from this install.
    Stage stageOf(const Item& item) const;

    // Points `current` at versions/<version> with one rename(), so it always
    // names a whole version. False, with the reason, when it could not.
    bool switchTo(const QString& version, QString* why) const;

    // A new, empty file under .downloads/ for the archive of `version`, with a
    // name no other download has; none, with the reason, when the disk refuses.
    std::optional<std::filesystem::path> newDownload(const QString& version, QString* why) const;

    // Removes what an interrupted update left: unpacking folders, downloads
    // and half-made links; what another running copy still uses stays.
    void removeLeftovers() const;
    // Removes every version but the current one and the newest older one.
    void removeOldVersions() const;

private:
    std::filesystem::path folder_;
};

// The build a version folder's build-info.json names, when it is a regular
// file naming `version`; 0 otherwise.
qint64 buildInFolder(const std::filesystem::path& versionFolder, const QString& version);

} // namespace Updates
