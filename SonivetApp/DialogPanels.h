#pragma once

class QWidget;

namespace SonivetApp {

class AppModel;

// Fills the model's open, folder and save panels with the desktop's file
// dialogs, each modal to `window`.
void installDialogPanels(AppModel& model, QWidget* window);

} // namespace SonivetApp
