#pragma once

#include <filesystem>

namespace Updates {

// Writes a folder's entries to disk (fsync of the folder itself), so a rename
// into it survives a power cut. False, with errno set, when it could not.
bool syncFolder(const std::filesystem::path& folder);

// Writes every file and folder under `root`, and `root` itself, to disk,
// following no link. False, with errno set, at the first that could not be.
bool syncTree(const std::filesystem::path& root);

} // namespace Updates
