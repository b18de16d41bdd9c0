/*
 * Builds the form once and from then on keeps it level with the model. Four sync functions fill
 * the controls from the model, each connected to the change signals that bear on it and run once
 * at the end of the constructor. What the user picks or switches goes the other way, into the
 * model's setters, and the syncs are built so as not to set that path off. inputs_ and outputs_
 * run parallel to the picker entries and are refilled in the same pass, so an entry's index is
 * enough to find what it stands for.
 */
#include "Vantro/Controls/LiveSettingsForm.h"

#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/LiveController.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace Vantro {

namespace {

using ScopeKit::CalibrationProfile;
using ScopeKit::ChannelCalibration;

// Wraps, so a long explanation makes its section taller instead of forcing the form wider.
Desktop::TintLabel* caption(const QString& words, QWidget* parent)
{
    auto* label = new Desktop::TintLabel(Desktop::secondaryTint(), parent);
    label->setFont(Desktop::textFont(Desktop::TextStyle::caption, label->font()));
    label->setWordWrap(true);
    label->setText(words);
    return label;
}

// Data shown as it stands: a device or file name is never read as markup.
QLabel* plainLabel(const QString& words, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(words);
    return label;
}

// A switch at the trailing end of a row, named by the row's label; a caption,
// when given, lies 2 below the label.
QHBoxLayout* switchRow(SwitchToggle* toggle, const QString& label, const QString& note, QWidget* parent)
{
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(plainLabel(label, parent));
    if (!note.isEmpty())
        words->addWidget(caption(note, parent));
    // The row is returned without a parent; the form layout it is added to takes it over and gives
    // the switch its place in that layout's widget.
    auto* row = new QHBoxLayout;
    row->addLayout(words, 1);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

// Shows the entries, rebuilt only when their texts changed so that an open
// list or the keyboard focus survives a sync, and selects one of them, or none
// for -1. Nothing is written back to the model.
void showEntries(QComboBox& picker, const QStringList& texts, int selected)
{
    // Refilling and selecting would otherwise emit currentIndexChanged several times, with passing
    // values in between.
    const QSignalBlocker blocker(picker);
    QStringList shown;
    for (int i = 0; i < picker.count(); ++i)
        shown << picker.itemText(i);
    // Only the texts are compared. If two devices of one name change places the list is left
    // alone, yet the caller has already refilled its own values, so the index still finds the
    // right device.
    if (shown != texts) {
        picker.clear();
        picker.addItems(texts);
    }
    // Set on every call: after a refill Qt selects the first entry by itself, which would be wrong
    // for -1.
    picker.setCurrentIndex(selected);
}

// The position of the first equal value, or -1 when there is none, which a combo box takes as no
// selection. The second of three values gives 1.
template <typename Value>
int indexOf(const std::vector<Value>& values, const Value& value)
{
    const auto found = std::ranges::find(values, value);
    return found == values.end() ? -1 : int(found - values.begin());
}

QString volts(double value)
{
    return QString::fromStdString(ScopeKit::Format::engineering(value, "V", 3));
}

// A channel of the current source, with its probe factor.
QString currentChannelText(const ChannelCalibration& calibration)
{
    const QString probe = QString::fromStdString(ScopeKit::Format::significant(calibration.probe, 3));
    // The voltage is optional and may be read only after this test; the probe factor is shown
    // either way.
    if (calibration.voltsAtFullScale)
        return LiveSettingsForm::tr("%1 peak at full scale, ×%2").arg(volts(*calibration.voltsAtFullScale), probe);
    return LiveSettingsForm::tr("Not calibrated (FS), ×%1").arg(probe);
}

// Both channels of another device's profile, without probe factors.
QString otherProfileText(const CalibrationProfile& profile)
{
    QStringList channels;
    // The channels are judged separately: with only the first one calibrated, the text is its
    // voltage, then the dot, then FS.
    for (int channel : {0, 1}) {
        const auto full = profile.channel(channel).voltsAtFullScale;
        channels << (full ? volts(*full) : QStringLiteral("FS"));
    }
    return channels.join(QStringLiteral(" · "));
}

} // namespace

// Members are initialised in the order the class declares them: calibration_ has to come before
// channels_, whose labels take it as their parent, and controller_ before model_. calibrationList_
// has no parent until it is added to the section's layout below.
LiveSettingsForm::LiveSettingsForm(LiveController& controller, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      model_(controller.model()),
      inputPicker_(new QComboBox(this)),
      outputPicker_(new QComboBox(this)),
      fullLevel_(new SwitchToggle(tr("Allow full level (up to 0 dBFS)"), this)),
      warn_(new SwitchToggle(tr("Warn before the generator first plays"), this)),
      calibration_(new QGroupBox(this)),
      channels_{plainLabel({}, calibration_), plainLabel({}, calibration_)},
      calibrationList_(new QFormLayout),
      safetySteps_(new QPushButton(tr("Show the Live Safety Steps Again"), this))
{
    auto* input = new QGroupBox(tr("Input"), this);
    auto* inputRows = new QFormLayout(input);
    inputRows->addRow(tr("Input"), inputPicker_);
    // A row given a single widget spans both columns, so the caption runs under the label as well
    // as the picker.
    inputRows->addRow(caption(tr("Live mode starts this input when you open it, and stops it when you go back to Files."), input));

    auto* generator = new QGroupBox(tr("Generator output"), this);
    auto* generatorRows = new QFormLayout(generator);
    generatorRows->addRow(tr("Output"), outputPicker_);
    generatorRows->addRow(switchRow(fullLevel_, fullLevel_->accessibleName(),
                                    tr("Off keeps the generator at −6 dBFS or below, to protect your hearing and speakers."),
                                    generator));
    generatorRows->addRow(switchRow(warn_, warn_->accessibleName(), {}, generator));

    auto* calibrationRows = new QVBoxLayout(calibration_);
    // These two rows are the ones syncCalibration keeps when it clears the list down to two;
    // another fixed row here would need that number changed too.
    for (int channel : {0, 1})
        calibrationList_->addRow(tr("Channel %1").arg(channel + 1), channels_[channel]);
    calibrationRows->addLayout(calibrationList_);
    calibrationRows->addWidget(caption(tr("Each input device keeps its own calibration. Calibrate from Scope › Calibrate "
                                          "Channel in Live mode; recalibrate after moving a gain knob."),
                                       calibration_));

    auto* gettingStarted = new QGroupBox(tr("Getting started"), this);
    auto* gettingStartedRows = new QHBoxLayout(gettingStarted);
    gettingStartedRows->addWidget(safetySteps_);
    gettingStartedRows->addStretch();

    auto* sections = new QVBoxLayout(this);
    for (QGroupBox* section : {input, generator, calibration_, gettingStarted})
        sections->addWidget(section);
    sections->addStretch();

    // activated comes only from the user's choice, not from setCurrentIndex, so a sync does not
    // choose a device. It also comes when the current entry is picked again, which the choose
    // functions filter out.
    connect(inputPicker_, &QComboBox::activated, this, &LiveSettingsForm::chooseInput);
    connect(outputPicker_, &QComboBox::activated, this, &LiveSettingsForm::chooseOutput);
    connect(fullLevel_, &SwitchToggle::toggled, &model_, &AppModel::setAllowFullLevel);
    // The switch warns while the warning has not been accepted.
    connect(warn_, &SwitchToggle::toggled, &model_, [this](bool on) { model_.setGeneratorWarningAccepted(!on); });
    connect(safetySteps_, &QPushButton::clicked, this, &LiveSettingsForm::showSafetySteps);

    // Either signal can alter both parts: the source decides the selection, the file entry and the
    // calibration shown, and the device list gives the picker its names.
    for (auto signal : {&AppModel::sourceChanged, &AppModel::devicesChanged}) {
        connect(&model_, signal, this, &LiveSettingsForm::syncInput);
        connect(&model_, signal, this, &LiveSettingsForm::syncCalibration);
    }
    connect(&model_, &AppModel::devicesChanged, this, &LiveSettingsForm::syncOutput);
    connect(&model_, &AppModel::outputDeviceUIDChanged, this, &LiveSettingsForm::syncOutput);
    connect(&model_, &AppModel::allowFullLevelChanged, this, &LiveSettingsForm::syncSwitches);
    connect(&model_, &AppModel::generatorWarningAcceptedChanged, this, &LiveSettingsForm::syncSwitches);
    connect(&model_, &AppModel::profilesChanged, this, &LiveSettingsForm::syncCalibration);
    syncInput();
    syncOutput();
    syncSwitches();
    syncCalibration();
}

void LiveSettingsForm::syncInput()
{
    QStringList texts{tr("Demo signal")};
    // Texts and values are appended in step. With two devices and a file playing, the demo is
    // entry 0, the devices are 1 and 2 and the file is 3.
    inputs_ = {InputSource::demo()};
    for (const AudioDevice& device : model_.inputDevices()) {
        texts << QString::fromStdString(device.name);
        inputs_.push_back(InputSource::device(device.uid));
    }
    const InputSource& source = model_.source();
    // A file is listed only while it is the source; once another input is chosen, the next sync
    // drops it.
    if (source.kind == InputSource::Kind::file) {
        texts << QString::fromStdString(source.url.filename().string());
        inputs_.push_back(source);
    }
    // A source that matches no entry, such as a device no longer listed, leaves the picker without
    // a selection.
    showEntries(*inputPicker_, texts, indexOf(inputs_, source));
}

void LiveSettingsForm::syncOutput()
{
    QStringList texts{tr("This computer’s default output")};
    // Entry 0 stands for no chosen device, so picking it hands the model an empty optional.
    outputs_ = {std::nullopt};
    for (const AudioDevice& device : model_.outputDevices()) {
        texts << QString::fromStdString(device.name);
        outputs_.emplace_back(device.uid);
    }
    // A chosen device that is not in the list shows as no selection, not as the default output.
    showEntries(*outputPicker_, texts, indexOf(outputs_, model_.outputDeviceUID()));
}

void LiveSettingsForm::syncSwitches()
{
    // setChecked emits toggled, which is connected to the model's setters; unblocked, showing a
    // value would write it back.
    const QSignalBlocker fullLevel(fullLevel_);
    fullLevel_->setChecked(model_.allowFullLevel());
    const QSignalBlocker warn(warn_);
    // Inverted, as in the connection in the constructor: an accepted warning shows the switch off.
    warn_->setChecked(!model_.generatorWarningAccepted());
}

void LiveSettingsForm::syncCalibration()
{
    // A group box title takes "&" as a mnemonic mark; a device name's own is doubled.
    QString name = model_.sourceName();
    // The replacement works on the local copy: "R&D" becomes "R&&D", which the title shows as
    // "R&D".
    calibration_->setTitle(tr("Calibration: %1").arg(name.replace('&', QStringLiteral("&&"))));
    for (int channel : {0, 1})
        channels_[channel]->setText(currentChannelText(model_.channelCalibration(channel)));

    // Pointers spare copying the profiles; they are used within this call and not kept.
    std::vector<const CalibrationProfile*> others;
    for (const auto& [id, profile] : model_.profiles()) {
        // The current source's profile already fills the two fixed rows and would otherwise be
        // listed twice.
        if (id != model_.profileId())
            others.push_back(&profile);
    }
    // Devices of one name keep one order between redraws: by id.
    std::ranges::sort(others, [](const CalibrationProfile* a, const CalibrationProfile* b) {
        // Names are compared first, and ids decide only between equal names.
        return std::tie(a->deviceName, a->id) < std::tie(b->deviceName, b->id);
    });
    // The current source's two rows stay; the other devices' follow them.
    while (calibrationList_->rowCount() > 2)
        calibrationList_->removeRow(2);
    // New labels are made each time, since removeRow deleted the earlier ones together with their
    // rows.
    for (const CalibrationProfile* profile : others)
        calibrationList_->addRow(plainLabel(profile->deviceName, calibration_), plainLabel(otherProfileText(*profile), calibration_));
}

void LiveSettingsForm::chooseInput(int index)
{
    // The range is checked before the index is used, and picking the input already in use does not
    // select it a second time.
    if (index >= 0 && index < int(inputs_.size()) && inputs_[std::size_t(index)] != model_.source())
        model_.selectSource(inputs_[std::size_t(index)]);
}

void LiveSettingsForm::chooseOutput(int index)
{
    // Two empty optionals compare equal, so picking the default output while it is in use does
    // nothing.
    if (index >= 0 && index < int(outputs_.size()) && outputs_[std::size_t(index)] != model_.outputDeviceUID())
        model_.setOutputDevice(outputs_[std::size_t(index)]);
}

void LiveSettingsForm::showSafetySteps()
{
    // The form's own window, the settings window. The active window may be the
    // main window, and closing that would quit the application.
    window()->close();
    controller_.showSafetySteps();
}

} // namespace Vantro
