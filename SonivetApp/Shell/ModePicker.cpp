#include "SonivetApp/Shell/ModePicker.h"

#include "SonivetApp/Files/AppModel.h"
#include "Platform/Desktop/ChoiceAccessible.h"
#include "Platform/Desktop/Symbol.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace SonivetApp {

ModePicker::ModePicker(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    Desktop::makeChoiceRow(*this);
    files_ = new QToolButton(this);
    live_ = new QToolButton(this);
    setAccessibleName(tr("Mode"));
    setToolTip(tr("Files: check audio files against a delivery spec. Live: scope, spectrum and generator on an "
                  "audio input."));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (auto [button, title, mode] : {std::tuple{files_, tr("Files"), Mode::files}, {live_, tr("Live"), Mode::live}}) {
        button->setText(title);
        button->setAccessibleName(title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        group->addButton(button);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, mode] { model_.setMode(mode); });
    }

    connect(&model_, &AppModel::modeChanged, this, &ModePicker::showModel);
    showModel();
    showIcons();
}

void ModePicker::showIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    files_->setIcon(Desktop::symbolIcon(Desktop::Symbol::docOnDoc, ink));
    live_->setIcon(Desktop::symbolIcon(Desktop::Symbol::waveformPath, ink));
}

void ModePicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showIcons();
}

void ModePicker::showModel()
{
    const QSignalBlocker quietFiles(files_);
    const QSignalBlocker quietLive(live_);
    files_->setChecked(model_.mode() == Mode::files);
    live_->setChecked(model_.mode() == Mode::live);
}

} // namespace SonivetApp
