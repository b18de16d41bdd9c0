#pragma once

#include "Vantro/Model/Sheet.h"

#include <QDialog>

namespace Vantro {

class AppModel;

// The window of one Live sheet: a window-modal dialog over the main window
// holding the view of the sheet's case, its height following the content.
// Whoever presents it clears the model's `sheet` when it finishes.
class SheetHost : public QDialog {
    Q_OBJECT
public:
    SheetHost(AppModel& model, const Sheet& sheet, QWidget* parent);

    const Sheet& sheet() const { return sheet_; }

    // The sheet's title, which is also its window title.
    static QString title(const Sheet& sheet);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeContent(AppModel& model);

    Sheet sheet_;
};

} // namespace Vantro
