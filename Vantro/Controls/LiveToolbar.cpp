/*
 * Lays out the toolbar and keeps it level with the model. Clicks go straight to the model, and its
 * runningChanged and setupChanged signals lead back to showModel, which sets the picker, the
 * Run/Stop text and, through showIcons, the symbols. showIcons also runs by itself on a palette
 * change, because the icons are drawn in colours taken from the palette at that moment.
 */
#include "Vantro/Controls/LiveToolbar.h"

#include "Vantro/Controls/ExportMenu.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/SourceMenu.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/ToolbarButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace Vantro {

using Desktop::Symbol;
using ScopeKit::DisplayMode;

namespace {

// The display modes' symbols, in the order of the modes.
constexpr Symbol displaySymbols[] = {Symbol::waveformPath,     Symbol::rectangleSplit1x2, Symbol::chartBarXaxis,
                                     Symbol::scribbleVariable, Symbol::chartXyaxisLine,
                                     Symbol::waveformPathEcgRectangle};

} // namespace

LiveToolbar::LiveToolbar(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), source_(new SourceMenu(model, this)),
      picker_(new SegmentedPicker(tr("Display"),
                                  {tr("Scope"), tr("Scope and spectrum"), tr("Spectrum"), tr("XY"), tr("Bode"),
                                   tr("Spectrogram")},
                                  this)),
      runStop_(Desktop::toolbarButton(this, {}, tr("Run or stop the display (Ctrl+R)"))),
      single_(
          Desktop::toolbarButton(this, tr("Single"), tr("Capture the next trigger, then stop (Ctrl+Shift+R)"))),
      saveSetup_(Desktop::toolbarButton(this, tr("Save Setup"), tr("Save these settings under a name (Ctrl+S)"))),
      export_(new ExportMenu(model, this)),
      controls_(Desktop::toolbarButton(this, tr("Controls"), tr("Show or hide the controls (Ctrl+Alt+I)")))
{
    const QString pickerHelp =
        tr("Display: Scope, Scope and spectrum, Spectrum, XY, Bode, Spectrogram (Ctrl+1–Ctrl+6)");
    picker_->setToolTip(pickerHelp);
    // The symbols set the loop's length, so there must be as many of them as picker titles: a
    // title too many would get no icon, a symbol too many would ask for a segment that was not
    // made.
    for (int i = 0; i < int(std::size(displaySymbols)); ++i) {
        picker_->segment(i)->setToolButtonStyle(Qt::ToolButtonIconOnly);
        picker_->segment(i)->setToolTip(pickerHelp);
    }
    AppModel& m = model_;
    // The segment's index is cast to the mode, so titles, symbols and DisplayMode must keep one
    // order. Choosing XY, the fourth title, writes DisplayMode(3).
    picker_->onChoose = [&m](int index) {
        editSetup(m, [index](ScopeKit::ScopeSetup& s) { s.display = DisplayMode(index); });
    };
    // The model is the context object of these connections, so they end with it as well as with
    // the button.
    connect(runStop_, &QToolButton::clicked, &m, [&m] { m.runStop(); });
    connect(single_, &QToolButton::clicked, &m, [&m] { m.singleShot(); });
    connect(saveSetup_, &QToolButton::clicked, &m, [&m] { m.setSheet(Sheet::saveSetup()); });
    connect(controls_, &QToolButton::clicked, &m, [&m] { m.setShowInspector(!m.showInspector()); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(source_);
    // This stretch and the one after the picker share the spare width equally, which centres the
    // picker between its neighbours, not in the toolbar as a whole.
    row->addStretch();
    row->addWidget(picker_);
    row->addStretch();
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (QToolButton* button : {runStop_, single_, saveSetup_, static_cast<QToolButton*>(export_), controls_})
        row->addWidget(button);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(&model_, &AppModel::runningChanged, this, &LiveToolbar::showModel);
    connect(&model_, &AppModel::setupChanged, this, &LiveToolbar::showModel);
    showModel();
}

void LiveToolbar::showModel()
{
    const int display = int(model_.setup().display);
    // shownRunning_ is empty at first and an empty optional equals neither true nor false, so the
    // first call always passes the test below and fills in text and icons.
    const bool running = model_.running();
    // Most setup writes change neither.
    if (display == picker_->selected() && running == shownRunning_)
        return;
    // Set before showIcons, which reads the selection to colour the chosen segment.
    picker_->setSelected(display);
    shownRunning_ = running;
    runStop_->setText(running ? tr("Stop") : tr("Run"));
    runStop_->setAccessibleName(runStop_->text());
    showIcons();
}

void LiveToolbar::showIcons()
{
    const QPalette& colours = palette();
    for (int i = 0; i < int(std::size(displaySymbols)); ++i) {
        const bool chosen = i == picker_->selected();
        picker_->segment(i)->setIcon(Desktop::symbolIcon(
            displaySymbols[i], colours.color(chosen ? QPalette::HighlightedText : QPalette::ButtonText)));
    }
    const QColor ink = colours.color(QPalette::ButtonText);
    runStop_->setIcon(Desktop::symbolIcon(model_.running() ? Symbol::stopFill : Symbol::playFill, ink));
    single_->setIcon(Desktop::symbolIcon(Symbol::oneCircle, ink));
    saveSetup_->setIcon(Desktop::symbolIcon(Symbol::squareAndArrowDown, ink));
    controls_->setIcon(Desktop::symbolIcon(Symbol::sidebarTrailing, ink));
}

void LiveToolbar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showIcons();
}

} // namespace Vantro
