#pragma once

#include "Vantro/Components/MenuButton.h"

class QAction;

namespace Vantro {

class AppModel;

// The toolbar's Export button: its menu saves the display as an image, the
// trace, spectrum, Bode sweep or measurements as CSV, or a PDF report. The
// Bode sweep's item is enabled only while a sweep has left points.
class ExportMenu : public MenuButton {
    Q_OBJECT
public:
    explicit ExportMenu(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
    QAction* bode_;
};

} // namespace Vantro
