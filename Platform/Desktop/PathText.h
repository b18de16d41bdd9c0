#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <filesystem>
#include <optional>

namespace Desktop {

// File paths between the engine (std::filesystem) and Qt. A path's bytes are
// the file's name whatever they decode to, and a name that is not UTF-8 (a
// Latin-1 byte from an old archive or a network share) does not survive a
// QString: text is for showing a path, and paths travel through Qt as file
// URLs, whose percent-encoding keeps every byte.

// For showing only: bytes that are not UTF-8 read as U+FFFD.
QString pathText(const std::filesystem::path& path);

// The file URL of a path, its bytes percent-encoded as they are.
QUrl pathUrl(const std::filesystem::path& path);
// The exact path a local file URL names; none for any other URL.
std::optional<std::filesystem::path> urlPath(const QUrl& url);

// A path as a stored setting: its text while that gives the bytes back, else
// the bytes themselves.
QVariant pathSetting(const std::filesystem::path& path);
std::filesystem::path settingPath(const QVariant& setting);

} // namespace Desktop
