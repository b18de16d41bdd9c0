/*
 * Takes a name and has the model save the current settings under it. `showName` runs on each edit
 * and on each change of the model's setups, and sets both the Save button and the replacement
 * warning from the trimmed name. `save` uses that same trimmed name and then dismisses the sheet,
 * while Manage Setups saves nothing and asks the model for another sheet.
 */
#include "Vantro/Sheets/SaveSetupSheet.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/SheetHost.h"
#include "Platform/Desktop/SheetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace Vantro {

// The title comes from `SheetHost::title`, which also names the window, so the two agree.
SaveSetupSheet::SaveSetupSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : SheetFrame(SheetHost::title(Sheet::saveSetup()), 520, parent), model_(model), dismiss_(std::move(dismiss)),
      name_(new QLineEdit(this)), replaces_(new Desktop::TintLabel(Desktop::tint(Theme::warningColor()), this)),
      save_(new QPushButton(tr("Save"), this))
{
    content()->addWidget(Desktop::secondaryParagraph(
        tr("Saves the scales, trigger, cursors, spectrum, generator and Bode settings under a name, to load later."),
        this));

    auto* field = new QHBoxLayout;
    auto* label = new QLabel(tr("Name"), this);
    label->setBuddy(name_);
    name_->setAccessibleName(label->text());
    name_->setPlaceholderText(tr("Pedal clipping check"));
    field->addWidget(label);
    field->addWidget(name_, 1);
    content()->addLayout(field);

    replaces_->setText(tr("A setup with this name exists; saving replaces it."));
    replaces_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    content()->addWidget(replaces_);

    auto* buttons = new QHBoxLayout;
    auto* manage = new QPushButton(tr("Manage Setups…"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Return saves wherever the focus is, as the one default button.
    for (QPushButton* button : {manage, cancel})
        button->setAutoDefault(false);
    save_->setDefault(true);
    buttons->addWidget(manage);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    content()->addLayout(buttons);

    // Return reaches Save as the dialog's default button; Escape closes the dialog.
    connect(save_, &QPushButton::clicked, this, &SaveSetupSheet::save);
    connect(cancel, &QPushButton::clicked, this, [this] { dismiss_(); });
    connect(manage, &QPushButton::clicked, this, [this] { model_.setSheet(Sheet::setups()); });
    connect(name_, &QLineEdit::textChanged, this, &SaveSetupSheet::showName);
    // The list can change while the sheet is open, which may bring up or remove the warning
    // without any typing.
    connect(&model_, &AppModel::setupsChanged, this, &SaveSetupSheet::showName);
    name_->setFocus();
    // The field starts empty and has sent no change yet, so this first call is what disables Save.
    showName();
}

// The one place that trims, so the check, the comparison and the save agree: " Bass " gives
// "Bass", and spaces alone give an empty name.
QString SaveSetupSheet::trimmedName() const
{
    return name_->text().trimmed();
}

void SaveSetupSheet::showName()
{
    const QString name = trimmedName();
    save_->setEnabled(!name.isEmpty());
    const auto& setups = model_.setups();
    // With "Bass DI" saved, typing "bass di " shows the warning.
    replaces_->setVisible(std::ranges::any_of(setups, [&name](const ScopeKit::ScopeSetup& setup) {
        return setup.name.compare(name, Qt::CaseInsensitive) == 0;
    }));
}

void SaveSetupSheet::save()
{
    const QString name = trimmedName();
    // Save is disabled for an empty name; the check holds the rule for a call that doesn't come
    // from the button.
    if (name.isEmpty())
        return;
    model_.saveSetup(name);
    dismiss_();
}

} // namespace Vantro
