#pragma once

#include <filesystem>
#include <vector>

namespace SonivetApp {

// The documents opened with the application, as the file manager hands them
// over (the desktop file's "%F"): the arguments after the program's name, each
// as its own bytes, made absolute. The application object has taken Qt's own
// options out by then.
std::vector<std::filesystem::path> commandLineDocuments(int argc, char** argv);

} // namespace SonivetApp
