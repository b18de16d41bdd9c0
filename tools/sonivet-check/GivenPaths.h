#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace SonivetCheck {

// Why a path named on the command line gives nothing to measure: "no such
// file or folder", "not an audio file Sonivet reads", or the system's reason
// when it cannot be looked at. None for a folder or a file that is measured.
std::optional<std::string> pathProblem(const std::filesystem::path& path);

// Why copies cannot go into `folder`: "no such folder", "not a folder", or the
// system's reason. None when it is a folder.
std::optional<std::string> folderProblem(const std::filesystem::path& folder);

// The whole path of a folder named on the command line: absolute, with links
// resolved and without "." or ".." steps or a trailing separator; the folder
// as given when that cannot be worked out.
std::filesystem::path wholeFolderPath(const std::filesystem::path& folder);

} // namespace SonivetCheck
