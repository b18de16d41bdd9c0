#pragma once

class QWidget;

namespace Desktop {

struct Panels;

// Fills these panels with the desktop's file dialogs, each modal to `window`.
void installDialogPanels(Panels& panels, QWidget* window);

} // namespace Desktop
