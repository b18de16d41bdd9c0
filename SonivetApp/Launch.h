#pragma once

#include "SonivetApp/MainWindow.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace SonivetApp {

class AppModel;

// The documents opened with the application, as the file manager hands them
// over (the desktop file's "%F"): the arguments after the program's name, each
// as its own bytes, made absolute. Qt has taken its own options out by then.
std::vector<std::filesystem::path> commandLineDocuments(int argc, char** argv);

// What the entry point does once the application object exists: shows the
// main window, opens the documents (Files mode first, then the files), and
// shuts Live down on quitting, while the model is still there. Closing the
// window, the last one, quits (Qt's default, left as it is).
std::unique_ptr<MainWindow> launch(AppModel& model, const std::vector<std::filesystem::path>& documents);

} // namespace SonivetApp
