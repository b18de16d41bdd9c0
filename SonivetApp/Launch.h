#pragma once

#include "SonivetApp/InstanceServer.h"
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

// What the entry point does once the application object and the model exist:
// makes the model the shared one, shows the main window, opens the documents
// through the application delegate and reports the launch finished. Quitting
// shuts Live down through the delegate, while the model is still there.
std::unique_ptr<MainWindow> launch(AppModel& model, const std::vector<std::filesystem::path>& documents);

// Serves later launches while the window lives: their documents open as the
// command line's do, and the window comes forward.
std::unique_ptr<InstanceServer> serveLaterLaunches(MainWindow& window, const std::filesystem::path& socket);

// Shows, raises and activates the window; when the window manager refuses it
// the focus, the window asks for the user's attention instead.
void bringForward(QWidget& window);

// A launch while another instance runs: hands the documents over and gives the
// process's exit status, 0 once the running instance answered, else 1 with a
// line on standard error.
int handOffToRunningInstance(const std::filesystem::path& socket,
                             const std::vector<std::filesystem::path>& documents);

} // namespace SonivetApp
