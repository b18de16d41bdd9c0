/*
 * Edits one channel's settings and calibration and shows its level. Settings go through change
 * into the model's setup, while the probe goes through storeCalibration, as it is part of the
 * calibration. The show methods read the values back from the model when its signals arrive, and
 * run once at the end of construction. The two check controls are silenced while showSettings sets
 * them, so that showing a setting does not write it again.
 */
#include "Vantro/Controls/Inspector/ChannelCard.h"

#include "Vantro/Components/Chip.h"
#include "Vantro/Components/GroupStack.h"
#include "Vantro/Controls/Inspector/LevelMeter.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Vantro/Components/ScaleStepper.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "ScopeKit/Steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace Vantro {

namespace {

constexpr int probeWidth = 130;

// ×1, ×10, ×100, and the channel's own factor when it is none of them, so a
// probe set while calibrating stays visible and selectable.
std::vector<double> offeredProbes(double probe)
{
    // A probe of 25 gives 1, 10, 100, 25, while 10 adds nothing. The result contains the given
    // probe, which showCalibration relies on to find its index.
    const auto& factors = ScopeKit::ChannelCalibration::probeFactors;
    std::vector<double> offered(std::begin(factors), std::end(factors));
    if (std::ranges::find(offered, probe) == offered.end())
        offered.push_back(probe);
    return offered;
}

// Each item stands for its position among the offered factors; the channel's
// own factor, after the standard ones, is shown to three figures.
PickerItems probeItems(const std::vector<double>& offered)
{
    PickerItems items;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const bool standard = i < ScopeKit::ChannelCalibration::probeFactors.size();
        const std::string shown =
            standard ? ScopeKit::Format::plain(offered[i]) : ScopeKit::Format::significant(offered[i], 3);
        items.emplace_back(QStringLiteral("×") + QString::fromStdString(shown), int(i));
    }
    return items;
}

} // namespace

// The channel counts from 0: it indexes the model's arrays as it is and is shown with 1 added.
ChannelCard::ChannelCard(AppModel& model, int channel, QWidget* parent)
    : Card(tr("Channel %1").arg(channel + 1),
           channel == 0 ? Desktop::Symbol::oneSquareFill : Desktop::Symbol::twoSquareFill,
           Desktop::tint(DisplayPalette::channel(channel)), parent),
      model_(model), channel_(channel), show_(new SwitchToggle(tr("Show channel %1").arg(channel + 1), this)),
      monoNote_(new Desktop::TintLabel(Desktop::secondaryTint(), this)), controls_(new QWidget(this)),
      scale_(new ScaleStepper(tr("Scale"), controls_)), position_(new ValueSlider(tr("Position"), controls_)),
      probeRow_(new QWidget(controls_)), probe_(addPicker(*probeRow_, tr("Probe"), {})), invert_(new QCheckBox(tr("Invert"), controls_)),
      chip_(new Chip(QString(), std::nullopt, Desktop::tint(Theme::orange()), false, controls_)),
      calibrate_(new QPushButton(tr("Calibrate…"), controls_)),
      meter_(new LevelMeter(Desktop::tint(DisplayPalette::channel(channel)), controls_))
{
    // The switch is made first and with the card, so Tab reaches the heading before the controls.
    setAccessory(show_);

    monoNote_->setText(tr("This input is mono, so channel 2 is off. "
                          "Two channels need an audio interface with two inputs."));
    monoNote_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    monoNote_->setWordWrap(true);

    // This makes 80 steps of 0.1; a position of 1.5 lies 5.5 above the lower end and so at slider
    // position 55.
    position_->setRange(-4, 4, 0.1);
    probeRow_->setFixedWidth(probeWidth);

    auto* probeRow = new QHBoxLayout;
    probeRow->addWidget(probeRow_);
    probeRow->addWidget(invert_);
    probeRow->addStretch();
    auto* calibrationRow = new QHBoxLayout;
    calibrationRow->setSpacing(6);
    calibrationRow->addWidget(chip_);
    calibrationRow->addStretch();
    calibrationRow->addWidget(calibrate_);
    QVBoxLayout* stack = groupStack(controls_);
    stack->addWidget(scale_);
    stack->addWidget(position_);
    stack->addLayout(probeRow);
    stack->addLayout(calibrationRow);
    stack->addWidget(meter_);
    content()->addWidget(monoNote_);
    content()->addWidget(controls_);

    connect(show_, &SwitchToggle::toggled, this, [this](bool on) { change([on](auto& c) { c.enabled = on; }); });
    scale_->onDown = [this] {
        change([](auto& c) { c.scale = ScopeKit::Steps::step(ScopeKit::Steps::scales(), -1, c.scale); });
    };
    scale_->onUp = [this] {
        change([](auto& c) { c.scale = ScopeKit::Steps::step(ScopeKit::Steps::scales(), 1, c.scale); });
    };
    position_->onChange = [this](double value) { change([value](auto& c) { c.position = value; }); };
    connect(invert_, &QCheckBox::toggled, this, [this](bool on) { change([on](auto& c) { c.invert = on; }); });
    connect(probe_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box without a current item, as when it is emptied, reports -1, which is no
        // choice.
        if (index < 0)
            return;
        // Working on a copy of the stored calibration keeps its other values; only the probe is
        // replaced.
        ScopeKit::ChannelCalibration calibration = model_.channelCalibration(channel_);
        // The list is built again from the stored probe, so it must match the one showCalibration
        // last put in the picker. With 25 stored, index 3 means 25 and index 1 means 10; once 10
        // is stored, the fourth item goes.
        calibration.probe = offeredProbes(calibration.probe)[std::size_t(index)];
        model_.storeCalibration(channel_, calibration);
    });
    connect(calibrate_, &QPushButton::clicked, this, [this] { model_.setSheet(Sheet::calibrate(channel_)); });

    connect(&model_, &AppModel::setupChanged, this, &ChannelCard::showSettings);
    connect(&model_, &AppModel::inputStateChanged, this, &ChannelCard::showAvailability);
    // The calibration is the current source's: a new source may bring another one.
    connect(&model_, &AppModel::profilesChanged, this, &ChannelCard::showCalibration);
    connect(&model_, &AppModel::sourceChanged, this, &ChannelCard::showCalibration);
    connect(&model_, &AppModel::peakLevelsChanged, this, &ChannelCard::showLevel);
    connect(&model_, &AppModel::clippingChanged, this, &ChannelCard::showLevel);

    showAvailability();
    showSettings();
    showCalibration();
    showLevel();
}

// The card's setup edits pass through here and reach only its own channel. The edit is captured by
// reference, so editSetup has to run it before returning.
void ChannelCard::change(const std::function<void(ScopeKit::ChannelSettings&)>& edit)
{
    editSetup(model_, [&](ScopeKit::ScopeSetup& setup) { edit(setup.channels[std::size_t(channel_)]); });
}

// The first channel is available with any input, the second only when the input is not mono. Only
// widgets change here; the enabled flag in the setup stays as it was.
void ChannelCard::showAvailability()
{
    const bool available = channel_ == 0 || !model_.inputState().isMono();
    show_->setEnabled(available);
    monoNote_->setVisible(!available);
    controls_->setVisible(available);
}

void ChannelCard::showSettings()
{
    const ScopeKit::ChannelSettings& settings = model_.setup().channels[std::size_t(channel_)];
    {
        // setChecked emits toggled when the state changes; unblocked, that would send the value
        // just read back into the setup as a new edit.
        const QSignalBlocker quiet(show_);
        show_->setChecked(settings.enabled);
    }
    {
        const QSignalBlocker quiet(invert_);
        invert_->setChecked(settings.invert);
    }
    // ValueSlider blocks its own slider's signals, so no blocker is needed here.
    position_->setValue(settings.position);
    position_->setText(tr("%1 div").arg(QString::fromStdString(ScopeKit::Format::significant(settings.position, 2))));
    showScale();
}

// The text depends on the setup's scale and on the calibration's unit, so both showSettings and
// showCalibration call this.
void ChannelCard::showScale()
{
    const double scale = model_.setup().channels[std::size_t(channel_)].scale;
    const std::string_view unit = model_.channelCalibration(channel_).unit();
    scale_->setValue(QString::fromStdString(ScopeKit::Format::engineering(scale, unit, 3)) + tr("/div"));
}

void ChannelCard::showCalibration()
{
    const ScopeKit::ChannelCalibration calibration = model_.channelCalibration(channel_);
    const std::vector<double> offered = offeredProbes(calibration.probe);
    setPicks(*probe_, probeItems(offered));
    // Picks are numbered by their place in the offered list: a probe of 10 gives 1.
    showPicked(*probe_, int(std::ranges::find(offered, calibration.probe) - offered.begin()));
    // Without a full-scale voltage the channel counts as uncalibrated, whatever its probe factor.
    if (calibration.voltsAtFullScale) {
        const QString volts = QString::fromStdString(ScopeKit::Format::engineering(*calibration.voltsAtFullScale, "V", 3));
        chip_->setText(tr("%1 full scale").arg(volts));
        chip_->setSymbol(Desktop::Symbol::checkmarkSealFill);
        chip_->setTint(Desktop::tint(Theme::green()));
        chip_->setAccessibleName(tr("Calibrated: %1 peak at full scale").arg(volts));
    } else {
        chip_->setText(tr("Not calibrated (FS)"));
        chip_->setSymbol(Desktop::Symbol::exclamationmarkCircle);
        chip_->setTint(Desktop::tint(Theme::orange()));
        chip_->setAccessibleName(tr("Not calibrated: readings in FS"));
    }
    // A new calibration can bring another unit while the scale in the setup stays the same, so the
    // scale's text is renewed here as well.
    showScale();
}

// Both peakLevelsChanged and clippingChanged lead here; each time both values are read, so the
// order of the two signals does not matter.
void ChannelCard::showLevel()
{
    meter_->setLevel(model_.peakLevels()[std::size_t(channel_)]);
    meter_->setClipping(model_.clipping()[std::size_t(channel_)]);
}

} // namespace Vantro
