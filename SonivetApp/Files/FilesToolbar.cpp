/*
 * Lays out a preset picker and three buttons that pass the user's choices straight to the model.
 * The controls don't update each other: a choice changes the model, whose signals run showModel,
 * and that sets the picker, the Fix tooltip and which buttons are enabled. The icons follow a
 * separate path, since they depend on the palette and not on the model.
 */
#include "SonivetApp/Files/FilesToolbar.h"

#include "SonivetApp/Files/AppModel.h"
#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/ToolbarButton.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

using SonivetKit::DeliverySpec;

namespace SonivetApp {

QString FilesToolbar::presetTitle(const std::string& id)
{
    const auto spec = DeliverySpec::preset(id);
    // An unknown id gives a null string, not an error.
    if (!spec)
        return {};
    return QString::fromStdString(spec->name + (spec->caution ? " (check before relying)" : ""));
}

FilesToolbar::FilesToolbar(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      preset_(new QComboBox(this)),
      add_(Desktop::toolbarButton(this, tr("Add Files"), tr("Add audio files or folders (Ctrl+O)"))),
      fix_(Desktop::toolbarButton(this, tr("Fix"), {})),
      export_(Desktop::toolbarButton(this, tr("Export"), tr("Save the results as a CSV spreadsheet or a PDF report")))
{
    // The title is for display only; the id goes along as item data, which is what setSpecID
    // receives and findData searches.
    for (const DeliverySpec& spec : DeliverySpec::all())
        preset_->addItem(presetTitle(spec.id), QString::fromStdString(spec.id));
    preset_->setMinimumWidth(210);
    preset_->setToolTip(tr("The delivery spec every file is checked against"));
    preset_->setAccessibleName(tr("Preset"));
    // The activated signal comes only from a user's choice, so the setCurrentIndex in showModel
    // doesn't write back to the model.
    connect(preset_, &QComboBox::activated, this,
            [this](int index) { model_.setSpecID(preset_->itemData(index).toString().toStdString()); });

    showIcons();
    connect(add_, &QToolButton::clicked, &model_, &AppModel::chooseFiles);
    connect(fix_, &QToolButton::clicked, &model_, &AppModel::fix);
    auto* exports = new QMenu(export_);
    exports->addAction(tr("CSV Spreadsheet…"), &model_, &AppModel::exportCSV);
    exports->addAction(tr("PDF Report…"), &model_, &AppModel::exportPDF);
    export_->setMenu(exports);
    // A press opens the menu straight away, so this button needs no clicked connection like the
    // other two.
    export_->setPopupMode(QToolButton::InstantPopup);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(preset_);
    row->addStretch();
    row->addWidget(add_);
    row->addWidget(fix_);
    row->addWidget(export_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    for (auto changed : {&AppModel::specIDChanged, &AppModel::itemsChanged, &AppModel::selectionChanged,
                         &AppModel::fixingChanged})
        connect(&model_, changed, this, &FilesToolbar::showModel);
    showModel();
}

void FilesToolbar::showIcons()
{
    // The icons get a plain colour, not a palette role, so changeEvent has to make them again when
    // the palette changes.
    const QColor ink = palette().color(QPalette::ButtonText);
    add_->setIcon(Desktop::symbolIcon(Desktop::Symbol::plus, ink));
    fix_->setIcon(Desktop::symbolIcon(Desktop::Symbol::sliderHorizontal3, ink));
    export_->setIcon(Desktop::symbolIcon(Desktop::Symbol::squareAndArrowUp, ink));
}

void FilesToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showIcons();
}

void FilesToolbar::showModel()
{
    {
        const QSignalBlocker quiet(preset_);
        // findData gives -1 for an id that isn't in the list, which leaves the picker with nothing
        // selected.
        preset_->setCurrentIndex(preset_->findData(QString::fromStdString(model_.currentPreset().id)));
    }
    fix_->setEnabled(!model_.fixing() && !model_.fixableItems().empty());
    fix_->setToolTip(model_.selection().isEmpty()
                         ? tr("Write copies of every failing file at the target (gain, and the true-peak limiter "
                              "where needed)")
                         : tr("Write copies of the selected failing files at the target (gain, and the true-peak "
                              "limiter where needed)"));
    // Having rows isn't enough: export stays off until measuring ends.
    export_->setEnabled(!model_.items().empty() && !model_.isMeasuring());
}

} // namespace SonivetApp
