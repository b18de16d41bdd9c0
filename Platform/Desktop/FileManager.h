#pragma once

#include <filesystem>
#include <vector>

namespace Desktop::FileManager {

// Asks the desktop's file manager to show these files selected
// (org.freedesktop.FileManager1.ShowItems on the session bus). Where no file
// manager answers, opens each folder holding them instead. Returns at once;
// nothing runs through a shell.
void showItems(const std::vector<std::filesystem::path>& files);

} // namespace Desktop::FileManager
