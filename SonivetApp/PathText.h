#pragma once

#include <QString>

#include <filesystem>

namespace SonivetApp {

// File paths between the engine (std::filesystem) and Qt, by the file system's
// own encoding rather than by guessing one.
QString pathText(const std::filesystem::path& path);
std::filesystem::path textPath(const QString& text);

} // namespace SonivetApp
