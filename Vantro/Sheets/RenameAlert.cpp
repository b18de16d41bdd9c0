/*
 * Asks for a setup's new name in a small dialog and changes nothing itself: the caller opens it
 * and reads `newName` once it is accepted.
 */
#include "Vantro/Sheets/RenameAlert.h"

#include "Platform/Desktop/TextStyle.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vantro {

RenameAlert::RenameAlert(const QString& name, QWidget* parent) : QDialog(parent), field_(new QLineEdit(name, this))
{
    const QString title = tr("Rename Setup");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* heading = new QLabel(title, this);
    heading->setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));

    auto* form = new QFormLayout;
    form->addRow(tr("Name"), field_);
    field_->setAccessibleName(tr("Name"));
    field_->setMinimumWidth(260);
    // With the old name selected, typing replaces it at once, while an arrow key keeps it for
    // editing.
    field_->selectAll();

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* stack = new QVBoxLayout(this);
    // The dialog keeps to its layout's size and can't be resized.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    stack->addWidget(heading);
    stack->addLayout(form);
    stack->addWidget(buttons);
}

// May be empty or all spaces; `SetupsSheet::rename` is what turns such names down.
QString RenameAlert::newName() const
{
    return field_->text();
}

} // namespace Vantro
