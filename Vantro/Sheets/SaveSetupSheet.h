#pragma once

#include "Vantro/Sheets/SheetFrame.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;

// Keeps the instrument's current settings under a typed name. Save and Return
// take the name trimmed, and only when something is left; a saved setup of the
// same name in any letter case is announced, since saving replaces it.
class SaveSetupSheet : public SheetFrame {
    Q_OBJECT
public:
    SaveSetupSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent = nullptr);

private:
    QString trimmedName() const;
    void showName();
    void save();

    AppModel& model_;
    std::function<void()> dismiss_;
    QLineEdit* name_;
    Desktop::TintLabel* replaces_;
    QPushButton* save_;
};

} // namespace Vantro
