#pragma once

#include <QDialog>

class QLineEdit;

namespace Vantro {

// "Rename Setup": a name field, first holding the setup's name, over Cancel
// and Rename; Return renames, Escape cancels. Window-modal to its parent's window.
class RenameAlert : public QDialog {
    Q_OBJECT
public:
    RenameAlert(const QString& name, QWidget* parent);

    // The field's text as typed.
    QString newName() const;

private:
    QLineEdit* field_;
};

} // namespace Vantro
