#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <stop_token>

namespace Updates {

enum class UnpackResult {
    unpacked,
    refused,    // a member Sonivet won't install, or not an xz tar at all
    failed,     // the disk said no, or libarchive could not be loaded
    cancelled,
};

struct UnpackOutcome {
    UnpackResult result = UnpackResult::failed;
    QString why;  // for the log
};

// Unpacks a verified .tar.xz (the open `archive`) into the empty folder
// `destination`. Every member lies in the folder `version`; only files,
// folders and links whose target stays inside are made, nothing is written
// through a link, no member is setuid, setgid or sticky, and the members'
// declared sizes, each in whole 4 KiB blocks and at least one block, sum to
// at most `installedSize`, checked before each is made. `progress` gets the
// archive's fraction read.
// On anything but success the caller removes `destination`.
UnpackOutcome unpack(int archive, const std::filesystem::path& destination, const QString& version,
                     qint64 installedSize, std::stop_token stop, const std::function<void(double)>& progress);

} // namespace Updates
