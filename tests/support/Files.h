#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace TestSupport {

// The names of everything in a folder, hidden entries included.
std::set<std::string> folderNames(const std::filesystem::path& folder);

// A file's whole contents.
std::string fileBytes(const std::filesystem::path& file);

// Replaces a file's contents with `bytes`, as they are. Throws when the file
// cannot be written, so a fixture never goes missing unnoticed.
void writeFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace TestSupport
