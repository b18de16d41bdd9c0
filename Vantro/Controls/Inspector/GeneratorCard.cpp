/*
 * Builds the card that edits the generator settings in the model's setup, turns the generator on
 * and off and names its output. Settings go from a control through write() into the setup, and
 * setupChanged brings them back to the widgets by way of syncSettings. The on state is read from
 * the model outside the setup, so the switch has its own call and its own sync method. The
 * constructor makes every widget before it connects the model's signals and runs the sync methods,
 * since those use the widgets without checking them.
 */
#include "Vantro/Controls/Inspector/GeneratorCard.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "Vantro/Components/GroupStack.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Controls/Inspector/SwitchToggle.h"
#include "Vantro/Components/LabelledRow.h"
#include "Vantro/Components/NumberField.h"
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Model/AppModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace Vantro {

using ScopeKit::GeneratorMode;
using ScopeKit::GeneratorSettings;
using ScopeKit::OutputChannels;
using ScopeKit::Waveform;

namespace {

// In Hz, the upper limit of the frequency field and of both ends of the sweep. The presets below
// lie within it.
constexpr double highestFrequency = 96000;
// Frequencies of the preset buttons, in Hz.
constexpr double presets[] = {100, 440, 1000, 10000};
// The spacing of the preset buttons.
constexpr int presetSpacing = 4;
constexpr int outputSymbolSide = 14;

// A picker with its label shown at the left, as a row of `parent`'s layout;
// each item stands for its position in `items`.
QComboBox* picker(QWidget* parent, QLayout* layout, const QString& label, const QStringList& items)
{
    auto* row = new QWidget(parent);
    std::vector<std::pair<QString, int>> numbered;
    // The number kept with an item is its position, which is also what the callers cast to an enum
    // value.
    for (int index = 0; index < items.size(); ++index)
        numbered.emplace_back(items[index], index);
    QComboBox* combo = addPicker(*row, label, numbered);
    layout->addWidget(row);
    return combo;
}

NumberField* field(QLayout* layout, const QString& label, const QString& unit, double lower, double upper)
{
    // Made without a parent: adding it to the layout hands it to the widget that the layout
    // belongs to, so it is shown, hidden and deleted with that group.
    auto* number = new NumberField(label, unit);
    number->setRange(lower, upper);
    layout->addWidget(number);
    return number;
}

Desktop::TintLabel* captionLabel(QWidget* parent)
{
    auto* label = new Desktop::TintLabel(Desktop::secondaryTint(), parent);
    // One of these labels shows the output device's name. As plain text, a name with angle
    // brackets appears as it is and is not taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Desktop::textFont(Desktop::TextStyle::caption, label->font()));
    return label;
}

} // namespace

GeneratorCard::GeneratorCard(AppModel& model, QWidget* parent)
    : Card(tr("Signal generator"), Desktop::Symbol::waveform, Desktop::tint(Theme::teal()), parent), model_(model),
      switch_(new SwitchToggle(tr("Generator on"), this))
{
    // The switch is made first and with the card, so Tab reaches the heading before the controls.
    setAccessory(switch_);
    connect(switch_, &SwitchToggle::clicked, this, [this](bool on) {
        model_.turnGenerator(on);
        // A refused switch changes nothing the model would announce.
        syncSwitch();
    });

    QVBoxLayout* stack = content();

    // The order of these texts has to match the values of Waveform: the handler casts the position
    // to the enum, and syncSettings casts it back to select the item. A text added or moved on one
    // side alone would make the card show one waveform and write another. The mode and output
    // lists below depend on their enums in the same way.
    waveform_ = picker(this, stack, tr("Waveform"),
                       {tr("Sine"), tr("Square"), tr("Triangle"), tr("Sawtooth"), tr("White noise"), tr("Pink noise")});
    connect(waveform_, &QComboBox::currentIndexChanged, this,
            [this](int index) { write([index](GeneratorSettings& g) { g.waveform = Waveform(index); }); });

    auto* modeRow = new QWidget(this);
    mode_ = new SegmentedPicker(tr("Mode"), {tr("Steady"), tr("Sweep"), tr("Burst")}, modeRow);
    labelledRow(*modeRow, tr("Mode"))->addWidget(mode_);
    stack->addWidget(modeRow);
    mode_->onChoose = [this](int index) { write([index](GeneratorSettings& g) { g.mode = GeneratorMode(index); }); };

    sweepGroup_ = new QWidget(this);
    QVBoxLayout* sweep = groupStack(sweepGroup_);
    // Both ends share one range and nothing here puts them in order, so From may lie above To.
    sweepStart_ = field(sweep, tr("From"), tr("Hz"), 1, highestFrequency);
    sweepEnd_ = field(sweep, tr("To"), tr("Hz"), 1, highestFrequency);
    sweepSeconds_ = field(sweep, tr("Over"), tr("s"), 0.1, 600);
    auto* restart = new QPushButton(tr("Restart Sweep"), sweepGroup_);
    sweep->addWidget(restart, 0, Qt::AlignLeft);
    stack->addWidget(sweepGroup_);
    sweepStart_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.sweepStart = v; }); };
    sweepEnd_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.sweepEnd = v; }); };
    sweepSeconds_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.sweepSeconds = v; }); };
    // Restarting changes no setting, so it asks the model directly and leaves the setup as it is.
    connect(restart, &QPushButton::clicked, this, [this] { model_.applyGenerator(true); });

    frequencyGroup_ = new QWidget(this);
    QVBoxLayout* frequency = groupStack(frequencyGroup_);
    frequency_ = field(frequency, tr("Frequency"), tr("Hz"), 1, highestFrequency);
    frequency_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.frequency = v; }); };
    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(presetSpacing);
    const QFont mini = Desktop::textFont(Desktop::TextStyle::caption, font());
    for (double preset : presets) {
        // Tool buttons keep the mini size's tight width, which push buttons widen.
        auto* button = new QToolButton(frequencyGroup_);
        button->setText(QString::fromStdString(ScopeKit::Format::engineering(preset, "Hz", 3)));
        button->setFont(mini);
        // Tool buttons take the focus by Tab alone unless told otherwise; this adds the click,
        // which then moves the focus off a field being typed in.
        button->setFocusPolicy(Qt::StrongFocus);
        presetRow->addWidget(button);
        // The preset is captured by value, as the loop variable is gone by the time of a click.
        // The frequency field is not set here; it follows when the model announces the new setup.
        connect(button, &QToolButton::clicked, this,
                [this, preset] { write([preset](GeneratorSettings& g) { g.frequency = preset; }); });
    }
    presetRow->addStretch();
    frequency->addLayout(presetRow);
    stack->addWidget(frequencyGroup_);

    burstGroup_ = new QWidget(this);
    QVBoxLayout* burst = groupStack(burstGroup_);
    // These are plain counts, so they have no unit. At least one cycle is on, while the off count
    // may be 0.
    burstOnCycles_ = field(burst, tr("Cycles on"), {}, 1, 10000);
    burstOffCycles_ = field(burst, tr("Cycles off"), {}, 0, 100000);
    stack->addWidget(burstGroup_);
    burstOnCycles_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.burstOnCycles = v; }); };
    burstOffCycles_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.burstOffCycles = v; }); };

    duty_ = new ValueSlider(tr("Duty cycle"), this);
    // The duty cycle is a fraction, shown as a percentage by syncSettings. Its ends stop short of
    // 0 and 1, where a square wave would no longer change level.
    duty_->setRange(0.05, 0.95, 0.05);
    stack->addWidget(duty_);
    duty_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.duty = v; }); };

    // No range is set here, because its upper end is the model's level cap, which can change;
    // syncLevel sets it.
    level_ = new ValueSlider(tr("Level"), this);
    stack->addWidget(level_);
    level_->onChange = [this](double v) { write([v](GeneratorSettings& g) { g.levelDB = v; }); };

    channels_ = picker(this, stack, tr("Output"), {tr("Both"), tr("Left"), tr("Right"), tr("Both, right inverted")});
    connect(channels_, &QComboBox::currentIndexChanged, this,
            [this](int index) { write([index](GeneratorSettings& g) { g.channels = OutputChannels(index); }); });

    auto* outputRow = new QHBoxLayout;
    outputRow->setSpacing(6);
    // The symbol keeps to the top, beside the first line of a device name that wraps.
    outputRow->addWidget(
        new Desktop::SymbolView(Desktop::Symbol::speakerWave2, Desktop::secondaryTint(), outputSymbolSide, this), 0,
        Qt::AlignTop);
    outputLine_ = captionLabel(this);
    outputRow->addWidget(outputLine_, 1);
    stack->addLayout(outputRow);

    note_ = captionLabel(this);
    stack->addWidget(note_);

    connect(&model_, &AppModel::setupChanged, this, &GeneratorCard::syncSettings);
    // The cap can move without any change to the setup, so the level needs this signal besides
    // setupChanged.
    connect(&model_, &AppModel::allowFullLevelChanged, this, &GeneratorCard::syncLevel);
    connect(&model_, &AppModel::generatorOnChanged, this, [this] {
        syncSwitch();
        syncOutputLine();
    });
    connect(&model_, &AppModel::sourceChanged, this, [this] {
        syncNote();
        syncOutputLine();
    });
    // The name is read afresh from the model each time, so a signal that leaves it unchanged does
    // no harm.
    connect(&model_, &AppModel::outputDeviceUIDChanged, this, &GeneratorCard::syncOutputLine);
    connect(&model_, &AppModel::devicesChanged, this, &GeneratorCard::syncOutputLine);
    connect(&model_, &AppModel::outputDeviceNameChanged, this, &GeneratorCard::syncOutputLine);

    syncSettings();
    syncSwitch();
    syncOutputLine();
    syncNote();
}

void GeneratorCard::write(const std::function<void(GeneratorSettings&)>& change)
{
    // The change is given the generator part alone, so the rest of the setup is out of its reach.
    editSetup(model_, [&change](ScopeKit::ScopeSetup& s) { change(s.generator); });
}

void GeneratorCard::syncSettings()
{
    const GeneratorSettings& g = model_.setup().generator;
    const bool noise = ScopeKit::isNoise(g.waveform);
    showPicked(*waveform_, int(g.waveform));
    mode_->setSelected(int(g.mode));
    // Noise has no period to sweep or count: the mode waits, still shown.
    mode_->setEnabled(!noise);

    // Steady shows the frequency by itself, Burst shows it together with the cycle counts, and
    // Sweep has its own two frequencies instead. Noise hides the frequency but not the group of
    // the waiting mode: Burst with pink noise still shows its cycle fields.
    sweepGroup_->setVisible(g.mode == GeneratorMode::sweep);
    frequencyGroup_->setVisible(g.mode != GeneratorMode::sweep && !noise);
    burstGroup_->setVisible(g.mode == GeneratorMode::burst);
    // Hidden fields are set as well, so they already hold the stored values when a change of mode
    // or waveform reveals them.
    sweepStart_->setValue(g.sweepStart);
    sweepEnd_->setValue(g.sweepEnd);
    sweepSeconds_->setValue(g.sweepSeconds);
    frequency_->setValue(g.frequency);
    burstOnCycles_->setValue(g.burstOnCycles);
    burstOffCycles_->setValue(g.burstOffCycles);

    duty_->setVisible(g.waveform == Waveform::square);
    duty_->setValue(g.duty);
    duty_->setText(QString::fromStdString(ScopeKit::Format::percent(g.duty)));

    syncLevel();
    showPicked(*channels_, int(g.channels));
}

void GeneratorCard::syncLevel()
{
    const double cap = model_.generatorLevelCap();
    const GeneratorSettings& generator = model_.setup().generator;
    // A level above the cap stays stored; the text shows what plays: the cap,
    // or lower for noise, whose peaks lie above its level.
    level_->setRange(GeneratorSettings::minimumDB, cap, 1);
    level_->setValue(generator.levelDB);
    // With a cap of −6, a sine stored at 0 reads −6, while one stored at −20 reads −20.
    level_->setText(QString::fromStdString(
        ScopeKit::Format::oneDecimal(std::min(generator.highestLevelDB(cap), generator.levelDB), "dBFS")));
}

void GeneratorCard::syncSwitch()
{
    // Following the model must not look like the user's own action, so the switch's signals are
    // held back. After a refused click this also returns the switch to the state the model kept.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(model_.generatorOn());
}

void GeneratorCard::syncOutputLine()
{
    outputLine_->setText(model_.outputDeviceName());
}

void GeneratorCard::syncNote()
{
    // The choice depends on the kind of source alone, so sourceChanged is the one signal that has
    // to refresh it.
    note_->setText(model_.source().kind == InputSource::Kind::demo
                       ? tr("With the demo signal the generator feeds the demo circuit, not your speakers.")
                       : tr("Starts quietly and fades in. Levels stop at −6 dBFS unless you allow full level in "
                            "Settings."));
}

} // namespace Vantro
