/*
 * Lists the saved setups and lets the user load, rename or delete them, while the model owns the
 * list. `showSetups` brings the rows in line with the model at the start and at each
 * `setupsChanged`; the rows answer with an id, which `saved` looks up afresh since the setup may
 * have gone. Rename and delete open a dialog without blocking, keep a copy of the setup in a
 * member meanwhile, and ask the model for the change. They don't touch the rows themselves.
 */
#include "Vantro/Sheets/SetupsSheet.h"

#include "Platform/Desktop/MessageText.h"
#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Components/RowsById.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/RenameAlert.h"
#include "Vantro/Sheets/SetupRow.h"
#include "Vantro/Sheets/SheetHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace Vantro {

namespace {

using ScopeKit::ScopeSetup;

QWidget* makeEmptyState(QWidget* parent)
{
    auto* empty = new QWidget(parent);
    empty->setMinimumHeight(180);
    auto* stack = new QVBoxLayout(empty);
    stack->setSpacing(8);
    stack->addStretch();
    const QFont symbolFont = Desktop::textFont(Desktop::TextStyle::largeTitle, parent->font());
    // As high as a line of large-title text, so the symbol scales with that font.
    stack->addWidget(new Desktop::SymbolView(Desktop::Symbol::tray, Desktop::secondaryTint(),
                                             QFontMetrics(symbolFont).height(), empty),
                     0, Qt::AlignHCenter);
    auto* headline = new QLabel(SetupsSheet::tr("No saved setups yet"), empty);
    headline->setFont(Desktop::textFont(Desktop::TextStyle::headline, parent->font()));
    stack->addWidget(headline, 0, Qt::AlignHCenter);
    auto* hint = new Desktop::TintLabel(Desktop::secondaryTint(), empty);
    hint->setText(SetupsSheet::tr("Set up the scope for a job, then use Save Setup (Ctrl+S) to keep it."));
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    stack->addStretch();
    return empty;
}

// Spaces and tabs alone do not make a name; line breaks do.
bool blank(const QString& name)
{
    // `all_of` holds for an empty string too, so an empty name counts as blank.
    return std::ranges::all_of(name, [](QChar c) { return c == ' ' || c == '\t'; });
}

} // namespace

SetupsSheet::SetupsSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : SheetFrame(SheetHost::title(Sheet::setups()), 600, parent), model_(model), dismiss_(std::move(dismiss)),
      empty_(makeEmptyState(this)), list_(new QScrollArea(this)), rows_(new QVBoxLayout)
{
    auto* rowsHolder = new QWidget(list_);
    rowsHolder->setBackgroundRole(QPalette::Base);
    rowsHolder->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(rowsHolder);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    rows_->setSpacing(0);
    // The rows have a layout of their own, so `rows_` holds nothing else; the stretch after it
    // keeps a short list at the top.
    column->addLayout(rows_);
    column->addStretch();
    list_->setWidget(rowsHolder);
    // Lets the holder fill the viewport, so the rows take its width and a short list still has its
    // background all the way down.
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMinimumHeight(260);
    content()->addWidget(empty_);
    content()->addWidget(list_);

    auto* footer = new QHBoxLayout;
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    footer->addStretch();
    footer->addWidget(done);
    content()->addLayout(footer);

    connect(done, &QPushButton::clicked, this, [this] { dismiss_(); });
    connect(&model_, &AppModel::setupsChanged, this, &SetupsSheet::showSetups);
    // The signal tells only of later changes, so the first filling is done by hand.
    showSetups();
}

void SetupsSheet::showSetups()
{
    const auto& setups = model_.setups();
    const SetupRow::Actions actions{
        [this](const QUuid& id) { load(id); },
        [this](const QUuid& id) { askRename(id); },
        [this](const QUuid& id) { askDelete(id); },
    };
    // `shown_` carries the rows from one call to the next. The first function makes the row for a
    // setup, the second refreshes a row from its setup.
    followById(
        *rows_, shown_, setups,
        [this, &actions](const ScopeSetup& setup) { return new SetupRow(setup, actions, this); },
        [](SetupRow& row, const ScopeSetup& setup) { row.showSetup(setup); });
    // Exactly one of the two is visible, whatever the list holds.
    empty_->setVisible(setups.empty());
    list_->setVisible(!setups.empty());
}

// Returns a copy, which stays good when the model's list changes under an open dialog, or nothing
// when no setup has this id any more.
std::optional<ScopeSetup> SetupsSheet::saved(const QUuid& id) const
{
    const auto& setups = model_.setups();
    const auto found = std::ranges::find(setups, id, &ScopeSetup::id);
    return found != setups.end() ? std::optional(*found) : std::nullopt;
}

// Closes the sheet even when the setup is gone and nothing was loaded. Dismissing comes last, as
// it may take the sheet down.
void SetupsSheet::load(const QUuid& id)
{
    if (const auto setup = saved(id))
        model_.loadSetup(*setup);
    dismiss_();
}

void SetupsSheet::askRename(const QUuid& id)
{
    renaming_ = saved(id);
    if (!renaming_)
        return;
    auto* alert = new RenameAlert(renaming_->name, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // `QDialog` emits `accepted` before `finished`, so `renaming_` still holds the setup here and
    // is cleared just after.
    connect(alert, &QDialog::accepted, this, [this, alert] { rename(alert->newName()); });
    // However the alert goes, nothing waits for a rename any more.
    connect(alert, &QDialog::finished, this, [this] { renaming_.reset(); });
    // `open` returns at once; the answer arrives through the two connections above, which is why
    // the setup is kept in a member.
    alert->open();
}

// Blank names leave the setup as it is. Others go to the model as typed: "  " is refused, while "
// Bass " keeps its spaces.
void SetupsSheet::rename(const QString& newName)
{
    if (renaming_ && !blank(newName))
        model_.renameSetup(renaming_->id, newName);
}

void SetupsSheet::askDelete(const QUuid& id)
{
    confirmDelete_ = saved(id);
    if (!confirmDelete_)
        return;
    const QString title = tr("Delete “%1”?").arg(confirmDelete_->name);
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, this);
    // The setup's name is part of the title, so it must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    Desktop::setMessage(*box, tr("The saved setup is removed from this computer. Your current settings don’t change."));
    // Return keeps the setup: only a deliberate click on Delete removes one.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        // `finished` comes for Cancel and Escape as well, so the button clicked decides. The id is
        // read before the reset below clears it.
        if (box->clickedButton() == remove && confirmDelete_)
            model_.deleteSetup(confirmDelete_->id);
        confirmDelete_.reset();
    });
    box->open();
}

} // namespace Vantro
