#pragma once

#include <set>
#include <string>

class QWidget;

namespace Desktop {

struct Panels;

// Fills these panels with the desktop's file dialogs, each modal to `window`;
// the open panels offer the files with `audioExtensions` (no dot) first.
void installDialogPanels(Panels& panels, QWidget* window, const std::set<std::string>& audioExtensions);

} // namespace Desktop
