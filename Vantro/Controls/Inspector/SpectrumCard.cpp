/*
 * Ties a column of controls to the spectrum part of the model's setup, in both directions. A
 * user's change goes through write, which edits that part through editSetup. The way back is
 * setupChanged, on which showSettings puts the stored values into the controls and showResolution
 * works out the bin width again. The pickers and check boxes are filled with their signals
 * blocked, so showing a setting does not write it once more.
 */
#include "Vantro/Controls/Inspector/SpectrumCard.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Model/AppModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Vantro {

namespace {

using ScopeKit::SpectrumSettings;
using ScopeKit::WindowFunction;

// The slider's lower end and its step, in the dBFS the floor is shown in.
constexpr double lowestFloor = -160;
constexpr double floorStep = 10;
// The floor stays this far below the top of the level axis.
constexpr double floorGap = 20;

// Items whose text is the number itself, shown as it stands.
std::vector<std::pair<QString, int>> numbers(std::initializer_list<int> values)
{
    std::vector<std::pair<QString, int>> items;
    for (int value : values)
        items.emplace_back(QString::number(value), value);
    return items;
}

} // namespace

SpectrumCard::SpectrumCard(AppModel& model, QWidget* parent)
    : Card(tr("Spectrum (FFT)"), Desktop::Symbol::chartBarXaxis, Desktop::tint(Theme::purple()), parent), model_(model)
{
    auto* sizeRow = new QWidget(this);
    std::vector<std::pair<QString, int>> sizes;
    for (int size : SpectrumSettings::sizes)
        sizes.emplace_back(QString::number(size), size);
    size_ = addPicker(*sizeRow, tr("FFT size"), sizes);

    resolution_ = new Desktop::TintLabel(Desktop::secondaryTint(), this);
    resolution_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));

    auto* windowRow = new QWidget(this);
    window_ = addPicker(*windowRow, tr("Window"),
                        {{tr("Hann"), int(WindowFunction::hann)},
                         {tr("Blackman-Harris"), int(WindowFunction::blackmanHarris)},
                         {tr("Flat Top (levels)"), int(WindowFunction::flatTop)},
                         {tr("Rectangular"), int(WindowFunction::rectangular)}});

    auto* averagesRow = new QWidget(this);
    auto averages = numbers({2, 4, 8, 16, 32});
    // Averaging switched off is stored as 1, not 0: a single spectrum is its own average. The item
    // goes in front so that the list stays in rising order.
    averages.insert(averages.begin(), {tr("Off"), 1});
    averages_ = addPicker(*averagesRow, tr("Averaging"), averages);

    auto* peakLabelsRow = new QWidget(this);
    auto peakLabels = numbers({1, 2, 4, 6, 8});
    // Here 0 is a real value, meaning no labels, unlike the averaging list, which starts at 1.
    peakLabels.insert(peakLabels.begin(), {tr("None"), 0});
    peakLabels_ = addPicker(*peakLabelsRow, tr("Peak labels"), peakLabels);

    peakHold_ = new QCheckBox(tr("Peak hold"), this);
    logFrequency_ = new QCheckBox(tr("Log frequency axis"), this);
    floor_ = new ValueSlider(tr("Floor"), this);

    for (QWidget* widget : {sizeRow, static_cast<QWidget*>(resolution_), windowRow, averagesRow, peakLabelsRow,
                            static_cast<QWidget*>(peakHold_), static_cast<QWidget*>(logFrequency_),
                            static_cast<QWidget*>(floor_)})
        content()->addWidget(widget);

    // Reads the number an item carries, not its position: the third averaging item has index 2 but
    // yields 4.
    const auto picked = [](QComboBox* picker) { return picker->currentData().toInt(); };
    // The pickers are connected only after they are filled, because a combo box selects its first
    // item by itself when that item is added, and this would otherwise be written to the setup.
    // The outer lambda copies `picked`, a local of the constructor; the inner one borrows that
    // copy and so must run before write returns.
    connect(size_, &QComboBox::currentIndexChanged, this,
            [=, this] { write([&](SpectrumSettings& s) { s.size = picked(size_); }); });
    connect(window_, &QComboBox::currentIndexChanged, this,
            [=, this] { write([&](SpectrumSettings& s) { s.window = WindowFunction(picked(window_)); }); });
    connect(averages_, &QComboBox::currentIndexChanged, this,
            [=, this] { write([&](SpectrumSettings& s) { s.averages = picked(averages_); }); });
    connect(peakLabels_, &QComboBox::currentIndexChanged, this,
            [=, this] { write([&](SpectrumSettings& s) { s.peakLabels = picked(peakLabels_); }); });
    connect(peakHold_, &QCheckBox::toggled, this,
            [this](bool on) { write([on](SpectrumSettings& s) { s.peakHold = on; }); });
    connect(logFrequency_, &QCheckBox::toggled, this,
            [this](bool on) { write([on](SpectrumSettings& s) { s.logFrequency = on; }); });
    floor_->onChange = [this](double floor) { write([floor](SpectrumSettings& s) { s.floorDB = floor; }); };

    // The bin width depends on the FFT size, so a changed setup refreshes the resolution along
    // with the controls.
    connect(&model_, &AppModel::setupChanged, this, [this] {
        showSettings();
        showResolution();
    });
    connect(&model_, &AppModel::inputStateChanged, this, &SpectrumCard::showResolution);
    showSettings();
    showResolution();
}

void SpectrumCard::write(const std::function<void(SpectrumSettings&)>& change)
{
    // `change` sees the spectrum settings alone, so a control here cannot alter other parts of the
    // setup. It is captured by reference and must be used before this call ends.
    editSetup(model_, [&change](ScopeKit::ScopeSetup& s) { change(s.spectrum); });
}

void SpectrumCard::showSettings()
{
    const SpectrumSettings& spectrum = model_.setup().spectrum;
    // showPicked matches by the stored number; a size that no item carries leaves the picker
    // without a selection and the setup as it is.
    showPicked(*size_, spectrum.size);
    showPicked(*window_, int(spectrum.window));
    showPicked(*averages_, spectrum.averages);
    showPicked(*peakLabels_, spectrum.peakLabels);
    for (auto [toggle, on] : {std::pair{peakHold_, spectrum.peakHold}, {logFrequency_, spectrum.logFrequency}}) {
        // setChecked emits toggled on a change, which would call write from within the refresh.
        // The blocker lasts for one pass of the loop.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
    // A top below −140 dBFS leaves the floor no range to move in.
    const double highestFloor = spectrum.topDB - floorGap;
    // With the top at 0 the floor can move from −160 to −20. With the top at −150 the highest
    // floor would be −170, under the lowest, so the slider is disabled; at −140 both ends meet at
    // −160 and it stays enabled.
    floor_->setEnabled(highestFloor >= lowestFloor);
    floor_->setRange(lowestFloor, highestFloor, floorStep);
    floor_->setValue(spectrum.floorDB);
    floor_->setText(QString::fromStdString(ScopeKit::Format::oneDecimal(spectrum.floorDB, "dBFS")));
}

void SpectrumCard::showResolution()
{
    // The sample rate is split evenly over the FFT size: 51200 Hz over 1024 points gives bins of
    // 50 Hz, and doubling the size halves the width.
    const double bin = model_.engine().sampleRate() / model_.setup().spectrum.size;
    resolution_->setText(tr("Resolution %1 per bin").arg(QString::fromStdString(ScopeKit::Format::engineering(bin, "Hz", 3))));
}

} // namespace Vantro
