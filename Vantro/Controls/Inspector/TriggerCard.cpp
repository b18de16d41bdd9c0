#include "Vantro/Controls/Inspector/TriggerCard.h"

#include "Vantro/Components/Picker.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/LabelledRow.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

using ScopeKit::ScopeSetup;
using ScopeKit::TriggerSlope;

constexpr TriggerSlope slopes[] = {TriggerSlope::rising, TriggerSlope::falling};

// Below this slider position the holdoff is off.
constexpr double holdoffOff = 0.01;

// The holdoff slider's logarithmic map, from about 11 µs to 1 s, with 0 off.
double holdoffPosition(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return std::clamp((std::log10(seconds) + 5) / 5, holdoffOff, 1.0);
}

double holdoffSeconds(double position)
{
    if (position < holdoffOff)
        return 0;
    return std::pow(10.0, 5 * position - 5);
}

} // namespace

TriggerCard::TriggerCard(AppModel& model, QWidget* parent)
    : Card(tr("Trigger"), Desktop::Symbol::boltHorizontalFill, Desktop::tint(DisplayPalette::trigger()), parent),
      model_(model)
{
    // The controls are made in the order shown, the order the keyboard reaches them in.
    auto* sourceRow = new QWidget(this);
    auto* slopeRow = new QWidget(this);
    source_ = addPicker(*sourceRow, tr("Source"), {});
    slope_ = new SegmentedPicker(tr("Slope"), {tr("Rising ↑"), tr("Falling ↓")}, slopeRow);
    level_ = new ValueSlider(tr("Level"), this);
    levelTo50_ = new QPushButton(tr("Level to 50 %"), this);
    holdoff_ = new ValueSlider(tr("Holdoff"), this);
    noise_ = new ValueSlider(tr("Noise rejection"), this);

    labelledRow(*slopeRow, tr("Slope"))->addWidget(slope_);
    level_->setRange(-1, 1, std::nullopt);
    levelTo50_->setToolTip(tr("Puts the level halfway between the signal’s highest and lowest points"));
    holdoff_->setRange(0, 1, std::nullopt);
    noise_->setRange(0, 0.2, 0.005);

    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(levelTo50_);
    levelRow->addStretch();

    content()->addWidget(sourceRow);
    content()->addWidget(slopeRow);
    content()->addWidget(level_);
    content()->addLayout(levelRow);
    content()->addWidget(holdoff_);
    content()->addWidget(noise_);

    // A user's choice only: a sync under a blocker, or an item taken away,
    // moves the index without writing.
    connect(source_, &QComboBox::activated, this, [this](int index) {
        editSetup(model_, [index](ScopeSetup& s) { s.trigger.source = index; });
    });
    slope_->onChoose = [this](int index) {
        editSetup(model_, [index](ScopeSetup& s) { s.trigger.slope = slopes[index]; });
    };
    level_->onChange = [this](double value) {
        // The slider follows the trace: on an inverted channel it stands for the negated level.
        const ScopeSetup& setup = model_.setup();
        const double sign = setup.channels[std::size_t(setup.trigger.source)].invert ? -1 : 1;
        editSetup(model_, [level = sign * value](ScopeSetup& s) { s.trigger.level = level; });
    };
    connect(levelTo50_, &QPushButton::clicked, this, [this] { model_.triggerLevelTo50(); });
    holdoff_->onChange = [this](double position) {
        editSetup(model_, [seconds = holdoffSeconds(position)](ScopeSetup& s) { s.trigger.holdoff = seconds; });
    };
    noise_->onChange = [this](double value) {
        editSetup(model_, [value](ScopeSetup& s) { s.trigger.hysteresis = value; });
    };

    // The units follow the source channel's calibration, which the source picks.
    for (auto changed : {&AppModel::setupChanged, &AppModel::profilesChanged, &AppModel::sourceChanged})
        connect(&model_, changed, this, &TriggerCard::showModel);
    connect(&model_, &AppModel::inputStateChanged, this, [this] {
        showSources();
        showModel();
    });
    showSources();
    showModel();
}

// "Channel 2" is offered unless a mono input runs.
void TriggerCard::showSources()
{
    PickerItems items{{tr("Channel 1"), 0}};
    if (!model_.inputState().isMono())
        items.emplace_back(tr("Channel 2"), 1);
    setPicks(*source_, items);
}

void TriggerCard::showModel()
{
    const ScopeSetup& setup = model_.setup();
    const auto& trigger = setup.trigger;
    const int channel = trigger.source;
    const ScopeKit::ChannelCalibration calibration = model_.channelCalibration(channel);
    const double sign = setup.channels[std::size_t(channel)].invert ? -1 : 1;
    const double factor = calibration.factor();
    const std::string_view unit = calibration.unit();

    // A channel the picker does not offer selects no item.
    showPicked(*source_, channel);
    slope_->setSelected(int(std::ranges::find(slopes, trigger.slope) - std::begin(slopes)));
    level_->setValue(sign * trigger.level);
    level_->setText(QString::fromStdString(ScopeKit::Format::engineering(sign * trigger.level * factor, unit, 3)));
    holdoff_->setValue(holdoffPosition(trigger.holdoff));
    holdoff_->setText(trigger.holdoff == 0 ? tr("Off") : QString::fromStdString(ScopeKit::Format::engineering(trigger.holdoff, "s", 3)));
    noise_->setValue(trigger.hysteresis);
    noise_->setText(QString::fromStdString(ScopeKit::Format::engineering(trigger.hysteresis * factor, unit, 3)));
}

} // namespace Vantro
