/*
 * Turns one channel's full-scale samples into volts, by comparing a known sine with what the
 * channel measures or from the interface's maximum input level. While the sheet is shown, a timer
 * runs measurePass(), which keeps the newest AC RMS in measuredRMS_ for both the readout and
 * calibrate(). The picked probe factor lives in probeFactor_, is loaded from the model when the
 * sheet is shown, and goes into whatever is stored. Calibrate asks result() for a calibration: on
 * success it is stored and the sheet dismissed, while a refusal puts a sentence in the error row
 * and leaves the sheet open.
 */
#include "Vantro/Sheets/CalibrationSheet.h"

#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Components/SegmentedPicker.h"
#include "Vantro/Components/LabelledRow.h"
#include "Vantro/Components/NumberField.h"
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/SheetHost.h"
#include "Platform/Desktop/SheetText.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "ScopeKit/SampleRing.h"
#include "ScopeKit/WaveformMeasure.h"

#include <QComboBox>
#include <QEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace Vantro {

using ScopeKit::CalibrationError;
using ScopeKit::ChannelCalibration;

namespace {

constexpr int sheetWidth = 560;
constexpr int fieldWidth = 92;
constexpr int referenceWidth = 150;
constexpr int levelUnitWidth = 90;
constexpr int symbolSide = 16;
// Shorter than measuredSeconds, so successive passes overlap: at 300 ms apart, two half-second
// windows share about 200 ms and the readout moves smoothly.
constexpr int passInterval = 300; // ms
constexpr double measuredSeconds = 0.5;
// Both ends are accepted. The refusal sentence in result() spells these two numbers out, so change
// them together.
constexpr double smallestKnown = 0.000001;
constexpr double largestKnown = 10000;
// Inclusive limits for the typed level, in whichever unit is picked; their refusal sentence in
// result() also repeats the numbers.
constexpr double lowestLevel = -40;
constexpr double highestLevel = 40;

// The values are segment positions: they are compared with method_->selected(), so they must keep
// the order of the titles given to the SegmentedPicker.
enum Method { knownSignal, specSheet };
// Stored as item data in the unit picker and read back in result(), so the items' order doesn't
// matter.
enum LevelUnit { dBu, dBV };

// A typed number with its label before it. A plain field, not a NumberField:
// Calibrate reads exactly what is typed, so a size or level that cannot be
// used is named in the sheet, never clamped or swapped for the last good one.
QLineEdit* numberField(QWidget& row, const QString& label, double value)
{
    auto* field = new QLineEdit(NumberField::format(value), &row);
    field->setAccessibleName(label);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(fieldWidth);
    labelledRow(row, label)->addWidget(field);
    // The row's first QLabel is taken to be the one labelledRow has just made, so this must run
    // before another label joins the row. As its buddy, the field gets the focus from the label's
    // mnemonic.
    row.findChild<QLabel*>()->setBuddy(field);
    return field;
}

// A unit drop-down after a row's field; its label is not shown.
QComboBox* unitPicker(QWidget& row, const PickerItems& items, int width)
{
    auto* picker = new QComboBox(&row);
    picker->setAccessibleName(CalibrationSheet::tr("Unit"));
    picker->setFixedWidth(width);
    setPicks(*picker, items);
    // Relies on the row already having a horizontal layout, which numberField sets up through
    // labelledRow. Call numberField on the row first; on a row without a layout this would use a
    // null pointer.
    static_cast<QHBoxLayout*>(row.layout())->addWidget(picker);
    return picker;
}

// Gives the user's sentence for each kind of calibration error. result() also uses it for a typed
// size that is zero, negative or not a number, so that case reads the same wherever it is caught.
QString refusal(CalibrationError::Kind kind)
{
    switch (kind) {
    case CalibrationError::Kind::invalidReference:
        return CalibrationSheet::tr("Enter the known size as a positive number.");
    case CalibrationError::Kind::signalTooSmall:
        return CalibrationSheet::tr("The signal on this channel is too small to measure. "
                                    "Check the connection and turn the input gain up a little.");
    case CalibrationError::Kind::signalClipped:
        return CalibrationSheet::tr("The signal is clipping. Turn the input gain down or use a smaller signal.");
    }
    return {};
}

} // namespace

// The inputs of both methods are built at once and merely shown or hidden later, so typed values
// survive switching back and forth. errorText_ is created as a child of error_, so error_ must
// stay declared before it in the class.
CalibrationSheet::CalibrationSheet(AppModel& model, int channel, std::function<void()> dismiss, QWidget* parent)
    : SheetFrame(SheetHost::title(Sheet::calibrate(channel)), sheetWidth, parent), model_(model), channel_(channel),
      dismiss_(std::move(dismiss)), timer_(new QTimer(this)),
      method_(new SegmentedPicker(tr("Method"), {tr("Known signal"), tr("Spec sheet")}, this)),
      knownInputs_(new QWidget(this)), levelInputs_(new QWidget(this)), error_(new QWidget(this)),
      errorText_(new QLabel(error_)), clear_(new QPushButton(tr("Clear Calibration"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)), calibrate_(new QPushButton(tr("Calibrate"), this))
{
    const int number = channel + 1;

    auto* knownRow = new QWidget(knownInputs_);
    known_ = numberField(*knownRow, tr("Known size"), 1);
    // Each item carries its Reference value as an int, which result() casts back. The items can be
    // reordered or retitled without changing what a choice means.
    reference_ = unitPicker(*knownRow,
                            {{tr("V RMS"), int(ChannelCalibration::Reference::rms)},
                             {tr("V peak to peak"), int(ChannelCalibration::Reference::peakToPeak)},
                             {tr("V peak"), int(ChannelCalibration::Reference::peak)}},
                            referenceWidth);
    auto* measuredRow = new QWidget(knownInputs_);
    measured_ = new QLabel(measuredRow);
    measured_->setTextFormat(Qt::PlainText);
    labelledRow(*measuredRow, tr("Measured now"))->addWidget(measured_);
    auto* known = new QVBoxLayout(knownInputs_);
    known->setContentsMargins(0, 0, 0, 0);
    known->setSpacing(14);
    known->addWidget(Desktop::paragraph(new QLabel(knownInputs_),
                               tr("Feed a steady sine of known size into channel %1, through the probe or divider "
                                  "you’ll measure with. A meter reading or a function generator setting works.")
                                   .arg(number),
                               Desktop::TextStyle::callout));
    known->addWidget(knownRow, 0, Qt::AlignLeft);
    known->addWidget(measuredRow, 0, Qt::AlignLeft);

    auto* levelRow = new QWidget(levelInputs_);
    level_ = numberField(*levelRow, tr("Maximum input"), 4);
    levelUnit_ = unitPicker(*levelRow, {{tr("dBu"), dBu}, {tr("dBV"), dBV}}, levelUnitWidth);
    auto* level = new QVBoxLayout(levelInputs_);
    level->setContentsMargins(0, 0, 0, 0);
    level->setSpacing(14);
    level->addWidget(Desktop::paragraph(new QLabel(levelInputs_),
                               tr("Most interfaces list a maximum input level, such as +4 dBu or +10 dBu, "
                                  "with the gain all the way down."),
                               Desktop::TextStyle::callout));
    level->addWidget(levelRow, 0, Qt::AlignLeft);

    auto* probeRow = new QWidget(this);
    // The item data are indexes into ChannelCalibration::probeFactors, and showEvent() also uses
    // such an index as the item's position. Items must therefore stay in the order of that array.
    probe_ = addPicker(*probeRow, tr("Probe"), {{tr("×1 (direct)"), 0}, {tr("×10 probe or divider"), 1}, {tr("×100"), 2}});

    // The sentence is the sheet's own, shown as it stands.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    auto* errorRow = new QHBoxLayout(error_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    errorRow->addWidget(new Desktop::SymbolView(Desktop::Symbol::exclamationmarkTriangleFill,
                                                Desktop::tint(Theme::orange()), symbolSide, error_),
                        0, Qt::AlignTop);
    errorRow->addWidget(errorText_, 1);
    // Hidden until result() first refuses something; a later refusal replaces the sentence.
    error_->hide();

    // Return means Calibrate wherever the focus is; Escape closes the dialog as Cancel does.
    clear_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    calibrate_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(calibrate_);

    content()->addWidget(Desktop::secondaryParagraph(
        tr("Audio inputs report samples, not volts: what a full-scale sample means depends on "
           "your interface and its gain knob. Calibrate once per interface and gain setting, so "
           "the readouts show volts."),
        this));
    content()->addWidget(method_, 0, Qt::AlignLeft);
    content()->addWidget(knownInputs_);
    content()->addWidget(levelInputs_);
    content()->addWidget(probeRow, 0, Qt::AlignLeft);
    content()->addWidget(error_);
    content()->addWidget(
        Desktop::secondaryParagraph(tr("Recalibrate if you move the interface’s gain knob. Calibration makes "
                                       "readings in volts; it doesn’t make the input safe for higher voltages."),
                                    this, Desktop::TextStyle::caption));
    content()->addLayout(buttons);

    method_->onChoose = [this](int index) {
        // The selection must change before showMethod(), which reads it back from the picker to
        // decide which inputs to show.
        method_->setSelected(index);
        showMethod();
    };
    connect(probe_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no item is selected, as when the stored factor isn't among the
        // choices. Skipping it keeps that factor in probeFactor_ and avoids looking up data for an
        // item that doesn't exist.
        if (index >= 0)
            probeFactor_ = ChannelCalibration::probeFactors[std::size_t(probe_->itemData(index).toInt())];
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Only the volts are cleared: the probe factor picked in the sheet is stored with the
        // empty value, so a changed probe choice is kept.
        model_.storeCalibration(channel_, ChannelCalibration{std::nullopt, probeFactor_});
        dismiss_();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { dismiss_(); });
    connect(calibrate_, &QPushButton::clicked, this, &CalibrationSheet::calibrate);
    timer_->setInterval(passInterval);
    connect(timer_, &QTimer::timeout, this, &CalibrationSheet::measurePass);
    // The calibration is the current source's: a new source may bring another one.
    connect(&model_, &AppModel::profilesChanged, this, &CalibrationSheet::showClear);
    connect(&model_, &AppModel::sourceChanged, this, &CalibrationSheet::showClear);

    // These calls bring the widgets in line with the starting state: one method's inputs visible,
    // a dash for the measurement, and Clear Calibration present only for a calibrated channel.
    showMethod();
    showMeasured();
    showClear();
    showClearColour();
}

// Asks the ring for half a second at the engine's current rate, so 48000 Hz gives 24000 samples.
// When the waveform measurement yields no statistics the result is 0, which showMeasured()
// displays as a dash.
double CalibrationSheet::measure(const ScopeEngine& engine, int channel)
{
    const double rate = engine.sampleRate();
    const std::vector<float> samples = engine.ring()->latest(channel, std::int64_t(rate * measuredSeconds));
    const auto stats = ScopeKit::WaveformMeasure::measure(samples, rate);
    return stats ? stats->acRMS : 0;
}

void CalibrationSheet::showEvent(QShowEvent* event)
{
    SheetFrame::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Going on would replace a probe choice not yet stored with the model's factor.
    if (event->spontaneous())
        return;
    // The probe picker starts at the channel's stored factor; an unusual one selects no item and stays.
    probeFactor_ = model_.channelCalibration(channel_).probe;
    const auto& factors = ChannelCalibration::probeFactors;
    // The comparison is exact. A factor that is found selects the item at the same position;
    // otherwise -1 clears the selection while probeFactor_ keeps the stored value.
    const auto found = std::ranges::find(factors, probeFactor_);
    showPicked(*probe_, found == factors.end() ? -1 : int(found - factors.begin()));
    // Measured at once, so the readout and calibrate() needn't wait 300 ms for the timer's first
    // pass.
    measurePass();
    timer_->start();
}

void CalibrationSheet::hideEvent(QHideEvent* event)
{
    SheetFrame::hideEvent(event);
    // Mirrors showEvent(): a spontaneous hide leaves the timer running, because the matching
    // spontaneous show returns before it would start it again.
    if (!event->spontaneous())
        timer_->stop();
}

void CalibrationSheet::changeEvent(QEvent* event)
{
    SheetFrame::changeEvent(event);
    // The red is resolved against the current palette, so it is worked out again when that
    // changes. showClearColour() sets the palette of the button, not of the sheet, and so doesn't
    // bring this event back here.
    if (event->type() == QEvent::PaletteChange)
        showClearColour();
}

void CalibrationSheet::measurePass()
{
    // The model's engine afresh each pass: a restarted source brings a new ring and rate.
    measuredRMS_ = measure(model_.engine(), channel_);
    showMeasured();
}

// Uses the RMS of the latest pass rather than measuring again, so the stored calibration rests on
// the figure the sheet is showing. After a refusal nothing is stored and the typed values stay for
// correction.
void CalibrationSheet::calibrate()
{
    const std::optional<ChannelCalibration> made = result();
    if (!made)
        return;
    model_.storeCalibration(channel_, *made);
    dismiss_();
}

std::optional<ChannelCalibration> CalibrationSheet::result()
{
    // Shows the sentence and returns the empty result in one step, so a refusing branch can't
    // leave the user without a reason.
    auto refuse = [this](const QString& sentence) -> std::optional<ChannelCalibration> {
        errorText_->setText(sentence);
        error_->show();
        return std::nullopt;
    };
    // Needs no signal: the measurement is ignored here, and only the typed level, its unit and the
    // probe factor count.
    if (method_->selected() == specSheet) {
        const std::optional<double> level = NumberField::parse(level_->text());
        if (!level || *level < lowestLevel || *level > highestLevel)
            return refuse(tr("Enter the maximum input level as a number from −40 to 40."));
        // The unit matters because the two scales have different zero points: 0 dBu is about 0.775
        // V RMS, while 0 dBV is 1 V RMS.
        return levelUnit_->currentData().toInt() == dBV ? ChannelCalibration::peakVoltsFromDBV(*level, probeFactor_)
                                                        : ChannelCalibration::peakVoltsFromDBu(*level, probeFactor_);
    }
    const std::optional<double> known = NumberField::parse(known_->text());
    // Comes before the range check so that 0 or -1 gets the sentence about a positive number,
    // while 0.0000001, positive but too small, gets the one naming the range.
    if (!known || *known <= 0)
        return refuse(refusal(CalibrationError::Kind::invalidReference));
    if (*known < smallestKnown || *known > largestKnown)
        return refuse(tr("Enter a known size from 0.000001 to 10000 V."));
    // calibrate() reports an unusable measurement by throwing. It is caught here, so the caller
    // sees just an empty result and the sentence appears in the sheet.
    try {
        const auto reference = ChannelCalibration::Reference(reference_->currentData().toInt());
        return ChannelCalibration::calibrate(reference, *known, measuredRMS_, probeFactor_);
    } catch (const CalibrationError& error) {
        return refuse(refusal(error.kind()));
    }
}

void CalibrationSheet::showMethod()
{
    knownInputs_->setVisible(method_->selected() == knownSignal);
    levelInputs_->setVisible(method_->selected() == specSheet);
}

void CalibrationSheet::showMeasured()
{
    // The unit is part of the translated text, so the dash for a zero measurement stands alone.
    measured_->setText(measuredRMS_ > 0
                           ? tr("%1 FS RMS").arg(QString::fromStdString(ScopeKit::Format::significant(measuredRMS_, 4)))
                           : QStringLiteral("—"));
}

void CalibrationSheet::showClear()
{
    // Read from the model on each call, because the answer belongs to the current source and can
    // change while the sheet is open.
    clear_->setVisible(model_.channelCalibration(channel_).isCalibrated());
}

void CalibrationSheet::showClearColour()
{
    // Clearing is the destructive choice: its title is red, as the theme gives it.
    QPalette red;
    // Starting from a default palette sets just this one role, so the button goes on inheriting
    // its other colours.
    red.setColor(QPalette::ButtonText, Theme::red().in(palette()));
    clear_->setPalette(red);
}

} // namespace Vantro
