/*
 * Shows the model's acquisition state and turns clicks into model calls or setup edits. The
 * handlers do not update widgets themselves: the change goes into the model, whose signals then
 * run showSetup, showStatus or showRunStop to read the new values back. The same three methods
 * fill the card once at the end of construction.
 */
#include "Vantro/Controls/Inspector/AcquireCard.h"

#include "Vantro/Components/Chip.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/ScaleStepper.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"
#include "ScopeKit/Steps.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

using ScopeKit::AcquisitionStatus;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;

// The picker's labels must keep this order, since its index is looked up here when a mode is
// chosen and found here again when one is shown.
constexpr TriggerMode modes[] = {TriggerMode::auto_, TriggerMode::normal, TriggerMode::single};

const QColor stopRed = QColor::fromRgbF(0.7f, 0.1f, 0.1f);
const QColor runGreen = QColor::fromRgbF(0.08f, 0.5f, 0.24f);

// The status chip's symbol and colour for the acquisition's state.
struct StatusLook {
    Desktop::Symbol symbol;
    // Held by reference, so it must refer to a colour that outlives the look.
    const Desktop::AdaptiveColor& color;
};

// The running flag outranks the status: when not running, the chip shows the red pause even if the
// status passed is triggered. While running, a status of stopped leaves the switch and takes the
// blue symbol at the end.
StatusLook statusLook(bool running, AcquisitionStatus status)
{
    if (!running)
        return {Desktop::Symbol::pauseFill, Theme::red()};
    switch (status) {
    case AcquisitionStatus::triggered: return {Desktop::Symbol::checkmarkCircleFill, Theme::green()};
    case AcquisitionStatus::auto_: return {Desktop::Symbol::arrowTriangle2Circlepath, Theme::orange()};
    case AcquisitionStatus::waiting: return {Desktop::Symbol::hourglass, Theme::yellow()};
    case AcquisitionStatus::stopped: break;
    }
    return {Desktop::Symbol::oneCircleFill, Theme::blue()};
}

QPushButton* rowButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Expanding width, with the equal stretch given in the row, lets the buttons share the card's
    // width.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

AcquireCard::AcquireCard(AppModel& model, QWidget* parent)
    : Card(tr("Acquire"), Desktop::Symbol::waveformPath, Desktop::tint(Theme::blue()), parent), model_(model),
      status_(new Chip(QString(), std::nullopt, Desktop::tint(Theme::blue()), false)),
      mode_(new SegmentedPicker(tr("Trigger mode"), {tr("Auto"), tr("Normal"), tr("Single")}, this)),
      runStop_(rowButton(QString(), this)), single_(rowButton(tr("Single"), this)),
      autoSet_(rowButton(tr("Auto Set"), this)), time_(new ScaleStepper(tr("Time/div"), this)),
      position_(new ValueSlider(tr("Trigger point (pre-trigger)"), this))
{
    setAccessory(status_);

    // The Run/Stop button is filled with its colour, its text and symbol white.
    QPalette prominent = runStop_->palette();
    prominent.setColor(QPalette::ButtonText, Qt::white);
    runStop_->setPalette(prominent);
    autoSet_->setToolTip(tr("Picks scales that show a few cycles at a good size"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {runStop_, single_, autoSet_})
        buttons->addWidget(button, 1);

    // No step means a continuous slider: 1000 positions, each a thousandth of the screen.
    position_->setRange(0, 1, std::nullopt);

    content()->addWidget(mode_);
    content()->addLayout(buttons);
    content()->addWidget(time_);
    content()->addWidget(position_);

    mode_->onChoose = [this](int index) {
        editSetup(model_, [index](ScopeSetup& s) { s.trigger.mode = modes[index]; });
    };
    connect(runStop_, &QPushButton::clicked, this, [this] { model_.runStop(); });
    connect(single_, &QPushButton::clicked, this, [this] { model_.singleShot(); });
    connect(autoSet_, &QPushButton::clicked, this, [this] { model_.autoSet(); });
    time_->onDown = [this] { stepTime(-1); };
    time_->onUp = [this] { stepTime(+1); };
    position_->onChange = [this](double value) {
        editSetup(model_, [value](ScopeSetup& s) { s.trigger.position = value; });
    };

    connect(&model_, &AppModel::setupChanged, this, [this] {
        showSetup();
        // The status text tells a waiting single shot from a waiting sweep.
        showStatus();
    });
    connect(&model_, &AppModel::runningChanged, this, [this] {
        showRunStop();
        showStatus();
    });
    connect(&model_, &AppModel::statusChanged, this, &AcquireCard::showStatus);
    showSetup();
    showRunStop();
    showStatus();
}

// Starts from the model's time base, not from the text shown, which is formatted for reading. The
// sign of rungs gives the direction along the list of times: the stepper's down button passes -1,
// its up button +1.
void AcquireCard::stepTime(int rungs)
{
    const double now = model_.setup().timebase.secondsPerDivision;
    const double next = ScopeKit::Steps::step(ScopeKit::Steps::timePerDivision(), rungs, now);
    editSetup(model_, [next](ScopeSetup& s) { s.timebase.secondsPerDivision = next; });
}

// Runs after the card's own edits too. Setting the slider's value here does not call its onChange,
// so showing a position does not write it again.
void AcquireCard::showSetup()
{
    const ScopeSetup& setup = model_.setup();
    // Auto gives 0, Normal 1 and Single 2; a mode absent from the list would give 3, past the last
    // segment.
    mode_->setSelected(int(std::ranges::find(modes, setup.trigger.mode) - std::begin(modes)));
    time_->setValue(QString::fromStdString(ScopeKit::Format::engineering(setup.timebase.secondsPerDivision, "s", 3)));
    const double position = setup.trigger.position;
    position_->setValue(position);
    // Halves round away from zero: 12.5 % shows as 13 %.
    position_->setText(tr("%1 % before").arg(QString::fromStdString(ScopeKit::Format::plain(std::round(position * 100)))));
}

void AcquireCard::showStatus()
{
    const StatusLook look = statusLook(model_.running(), model_.status());
    status_->setText(model_.statusText());
    status_->setSymbol(look.symbol);
    status_->setTint(Desktop::tint(look.color));
}

void AcquireCard::showRunStop()
{
    const bool running = model_.running();
    runStop_->setText(running ? tr("Stop") : tr("Run"));
    runStop_->setIcon(Desktop::symbolIcon(running ? Desktop::Symbol::stopFill : Desktop::Symbol::playFill, Qt::white));
    // Starting from the button's present palette keeps the white text set in the constructor.
    QPalette fill = runStop_->palette();
    fill.setColor(QPalette::Button, running ? stopRed : runGreen);
    runStop_->setPalette(fill);
}

} // namespace Vantro
