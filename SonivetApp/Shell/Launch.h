#pragma once

#include "SonivetApp/Shell/InstanceServer.h"
#include "SonivetApp/Shell/MainWindow.h"
#include "SonivetApp/instance/CommandLine.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace SonivetApp {

class AppModel;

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

} // namespace SonivetApp
