#include "SonivetApp/Shell/ModePicker.h"

#include "SonivetApp/Files/AppModel.h"
#include "Platform/Desktop/ChoiceAccessible.h"
#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Segment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace SonivetApp {

ModePicker::ModePicker(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    Desktop::makeChoiceRow(*this);
    files_ = new Desktop::Segment(this);
    live_ = new Desktop::Segment(this);
    setAccessibleName(tr("Mode"));
    setToolTip(tr("Files: check audio files against a delivery spec. Live: scope, spectrum and generator on an "
                  "audio input."));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // No exclusive button group: a group's focused button takes Tab focus from
    // the others, so only one segment could ever be reached by Tab. The model's
    // mode keeps exactly one checked instead.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (auto [button, title, mode] : {std::tuple{files_, tr("Files"), Mode::files}, {live_, tr("Live"), Mode::live}}) {
        button->setText(title);
        button->setAccessibleName(title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, mode] {
            model_.setMode(mode);
            // A click on the chosen segment unchecks it, and the mode does not change.
            showModel();
        });
    }

    connect(&model_, &AppModel::modeChanged, this, &ModePicker::showModel);
    showModel();
}

void ModePicker::showIcons()
{
    const auto ink = [this](const QToolButton* button) {
        return palette().color(button->isChecked() ? QPalette::HighlightedText : QPalette::ButtonText);
    };
    files_->setIcon(Desktop::symbolIcon(Desktop::Symbol::docOnDoc, ink(files_)));
    live_->setIcon(Desktop::symbolIcon(Desktop::Symbol::waveformPath, ink(live_)));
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
    showIcons();
}

} // namespace SonivetApp
