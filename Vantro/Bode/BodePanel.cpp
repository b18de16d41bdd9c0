/*
 * Builds the sweep's controls above the canvas and keeps them in step with the model, which holds
 * the state. A changed control goes out through edit or editSetup as a change to one field of the
 * setup, while a button calls the model directly. What the widgets show comes back the other way:
 * the model's signals call the sync methods, which read the model afresh and set their group of
 * widgets. The constructor makes the widgets, connects those signals and last runs the syncs once.
 */
#include "Vantro/Bode/BodePanel.h"

#include "Vantro/Bode/BodeCanvas.h"
#include "Vantro/Bode/BodeSummary.h"
#include "Vantro/Components/Chip.h"
#include "Vantro/Components/FlowLayout.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/NumberField.h"
#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Components/ValueSlider.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Vantro {

using ScopeKit::BodePlan;
using ScopeKit::BodeReference;
using ScopeKit::DemoCircuit;

namespace {

constexpr double highestFrequency = 96000;
constexpr double lowestLevel = -60;
constexpr int rowSpacing = 14;
constexpr int statusSpacing = 10;
constexpr int warningSide = 13; // the callout font's height

// A row of the control bar, its items vertically centred.
QHBoxLayout* barRow(QVBoxLayout* bar, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    bar->addLayout(row);
    return row;
}

// A row of the control bar that goes on in a second line when the bar is too
// narrow for it, as under a large font.
FlowLayout* flowingRow(QVBoxLayout* bar, int spacing)
{
    auto* row = new FlowLayout(spacing);
    bar->addLayout(row);
    return row;
}

// A picker with its label, as one item of a row, that wide at most.
QComboBox* labelledPicker(QWidget* parent, QLayout* row, const QString& label, const PickerItems& items, int width)
{
    // Label and box share one holder, so a row that wraps keeps them together.
    auto* holder = new QWidget(parent);
    QComboBox* picker = addPicker(*holder, label, items);
    // Never narrower than its label and a few letters of the choice.
    holder->setMaximumWidth(std::max(width, holder->minimumSizeHint().width()));
    row->addWidget(holder);
    return picker;
}

// Narrows editSetup to the sweep plan. The lambda holds change by reference, so it must run before
// this call returns.
void edit(AppModel& model, const std::function<void(BodePlan&)>& change)
{
    editSetup(model, [&change](ScopeKit::ScopeSetup& s) { change(s.bode); });
}

} // namespace

// The widgets are descendants of the panel and are deleted with it; the model is held by reference
// and must outlive it.
BodePanel::BodePanel(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), canvas_(new BodeCanvas(model, this))
{
    auto* bar = new QWidget(this);
    // The bar lies on the window's own background, as the toolbar does.
    bar->setBackgroundRole(QPalette::Window);
    bar->setAutoFillBackground(true);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(8);

    FlowLayout* first = flowingRow(rows, rowSpacing);
    from_ = new NumberField(tr("From"), tr("Hz"), bar);
    to_ = new NumberField(tr("To"), tr("Hz"), bar);
    for (NumberField* field : {from_, to_}) {
        // Starting at 1 keeps both frequencies above zero, as the chart's logarithmic axis needs.
        field->setRange(1, highestFrequency);
        // 190 is the least width; a large font raises the size hint and widens the field.
        field->setFixedWidth(std::max(190, field->sizeHint().width()));
        first->addWidget(field);
    }
    from_->onChange = [this](double v) { edit(model_, [v](BodePlan& p) { p.startHz = v; }); };
    to_->onChange = [this](double v) { edit(model_, [v](BodePlan& p) { p.stopHz = v; }); };
    PickerItems densities;
    for (int n : {3, 6, 12, 24, 48})
        densities.emplace_back(QString::number(n), n);
    pointsPerDecade_ = labelledPicker(bar, first, tr("Points per decade"), densities, 210);
    // Connected once the items are in: Qt makes the first item added to an empty box current and
    // signals it, which could write that item into the setup. The handler reads the item's data,
    // not its index, so the third entry gives 12.
    connect(pointsPerDecade_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int n = pointsPerDecade_->itemData(index).toInt();
        edit(model_, [n](BodePlan& p) { p.pointsPerDecade = n; });
    });
    // The enum travels as an int in the item's data and is cast back in the handler, so the order
    // of the entries does not matter.
    reference_ = labelledPicker(bar, first, tr("Reference"),
                                {{tr("Channel 1 is the circuit’s input"), int(BodeReference::channel1)},
                                 {tr("Generator level (gain only)"), int(BodeReference::generatorLevel)}},
                                330);
    connect(reference_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto reference = BodeReference(reference_->itemData(index).toInt());
        edit(model_, [reference](BodePlan& p) { p.reference = reference; });
    });

    FlowLayout* second = flowingRow(rows, rowSpacing);
    level_ = new ValueSlider(tr("Sweep level"), bar);
    level_->setFixedWidth(std::max(260, level_->sizeHint().width()));
    level_->onChange = [this](double v) { edit(model_, [v](BodePlan& p) { p.levelDB = v; }); };
    settle_ = new ValueSlider(tr("Settling time"), bar);
    settle_->setFixedWidth(std::max(220, settle_->sizeHint().width()));
    settle_->setRange(0.01, 0.5, 0.01);
    settle_->onChange = [this](double v) { edit(model_, [v](BodePlan& p) { p.settleSeconds = v; }); };
    second->addWidget(level_);
    second->addWidget(settle_);
    progress_ = new QProgressBar(bar);
    // The bar counts in whole numbers; syncRunning scales the model's fraction to these 1000
    // steps.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(120);
    progress_->setAccessibleName(tr("Sweep progress"));
    stop_ = new QPushButton(tr("Stop Sweep"), bar);
    // Qt does not fire the shortcut of a hidden button, so Escape acts only while syncRunning
    // shows this one.
    stop_->setShortcut(Qt::Key_Escape);
    estimate_ = new Desktop::TintLabel(Desktop::secondaryTint(), bar);
    estimate_->setTextFormat(Qt::PlainText);
    estimate_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    run_ = new QPushButton(tr("Run Sweep"), bar);
    run_->setDefault(true);
    // All four lie in the row, but syncRunning shows two at a time: progress and stop during a
    // sweep, estimate and run otherwise.
    for (QWidget* w : std::initializer_list<QWidget*>{progress_, stop_, estimate_, run_})
        second->addWidget(w);
    // A click only asks the model; the buttons change over when bodeRunningChanged reports back.
    connect(stop_, &QPushButton::clicked, &model_, &AppModel::cancelBodeSweep);
    connect(run_, &QPushButton::clicked, &model_, &AppModel::startBodeSweep);

    QHBoxLayout* third = barRow(rows, statusSpacing);
    warning_ = new Desktop::SymbolView(Desktop::Symbol::exclamationmarkTriangleFill,
                                       Desktop::tint(Theme::warningColor()), warningSide, bar);
    status_ = new Desktop::TintLabel(Desktop::primaryTint(), bar);
    // This row does not wrap, so a long summary or error is shortened to the width it has.
    status_->setElides(true);
    status_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    third->addWidget(warning_);
    // The stretch gives the status the spare width and so moves the demo controls and the export
    // to the far end.
    third->addWidget(status_, 1);
    demoChip_ = new Chip(tr("Demo circuit"), Desktop::Symbol::cpu, Desktop::tint(Theme::teal()), false, bar);
    demoCircuit_ = new QComboBox(bar);
    demoCircuit_->setAccessibleName(tr("Demo circuit"));
    demoCircuit_->setFixedWidth(170);
    setPicks(*demoCircuit_, {{tr("2 kHz low-pass"), int(DemoCircuit::lowPass)},
                             {tr("200 Hz high-pass"), int(DemoCircuit::highPass)},
                             {tr("1 kHz band-pass"), int(DemoCircuit::bandPass)},
                             {tr("1 kHz RC low-pass"), int(DemoCircuit::rcLowPass)}});
    // Uses editSetup directly, since the demo circuit lies beside the sweep plan in the setup, not
    // inside it.
    connect(demoCircuit_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto circuit = DemoCircuit(demoCircuit_->itemData(index).toInt());
        editSetup(model_, [circuit](ScopeKit::ScopeSetup& s) { s.demoCircuit = circuit; });
    });
    export_ = new QPushButton(tr("Export CSV…"), bar);
    connect(export_, &QPushButton::clicked, &model_, &AppModel::exportBodeCSV);
    third->addWidget(demoChip_);
    third->addWidget(demoCircuit_);
    third->addWidget(export_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(canvas_, 1);

    // The estimate counts in the rate of the input, which a restart may change.
    for (auto changed : {&AppModel::setupChanged, &AppModel::inputStateChanged})
        connect(&model_, changed, this, &BodePanel::syncPlan);
    connect(&model_, &AppModel::allowFullLevelChanged, this, &BodePanel::syncLevel);
    connect(&model_, &AppModel::bodeRunningChanged, this, &BodePanel::syncRunning);
    connect(&model_, &AppModel::bodeProgressChanged, this, &BodePanel::syncRunning);
    connect(&model_, &AppModel::bodePointsChanged, this, &BodePanel::syncStatus);
    connect(&model_, &AppModel::bodeErrorChanged, this, &BodePanel::syncStatus);
    connect(&model_, &AppModel::sourceChanged, this, &BodePanel::syncSource);
    // The signals report only changes, so what the model already holds is read here once.
    syncPlan();
    syncRunning();
    syncStatus();
    syncSource();
    syncIcons();
}

void BodePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        syncIcons();
}

// Sets all the plan's controls whichever field changed, so a setup replaced as a whole shows just
// as a single edit does. The demo circuit is set here too because it is part of the setup.
void BodePanel::syncPlan()
{
    const ScopeKit::ScopeSetup& setup = model_.setup();
    const BodePlan& plan = setup.bode;
    from_->setValue(plan.startHz);
    to_->setValue(plan.stopHz);
    showPicked(*pointsPerDecade_, plan.pointsPerDecade);
    showPicked(*reference_, int(plan.reference));
    syncLevel();
    settle_->setValue(plan.settleSeconds);
    settle_->setText(QString::fromStdString(ScopeKit::Format::engineering(plan.settleSeconds, "s", 3)));
    showPicked(*demoCircuit_, int(setup.demoCircuit));
    estimate_->setText(tr("About %1").arg(QString::fromStdString(
        ScopeKit::Format::engineering(plan.estimatedDuration(model_.engine().sampleRate()), "s", 3))));
}

// With a cap of −12 and a stored level of −6, the range ends at −12 and the text gives −12, while
// the setup keeps −6. The range is set before the value, so that the value meets the new cap.
void BodePanel::syncLevel()
{
    const double cap = model_.generatorLevelCap();
    const double levelDB = model_.setup().bode.levelDB;
    // A stored level above the range stays stored (the sweep holds the tone to
    // the cap itself); the slider and its text show the cap, which is what plays.
    level_->setRange(lowestLevel, cap, 1);
    level_->setValue(levelDB);
    level_->setText(QString::fromStdString(ScopeKit::Format::oneDecimal(std::min(cap, levelDB), "dBFS")));
}

void BodePanel::syncRunning()
{
    const bool running = model_.bodeRunning();
    progress_->setVisible(running);
    stop_->setVisible(running);
    estimate_->setVisible(!running);
    run_->setVisible(!running);
    // Qt ignores a value outside the bar's range, hence the clamp. A fraction of 0.25 gives 250,
    // and as the product is cut to a whole number, the bar is full only at 1.
    progress_->setValue(int(std::clamp(model_.bodeProgress(), 0.0, 1.0) * 1000));
}

// An error takes the place of the summary but not of the points: the export stays enabled while
// there are any. With neither, the line is empty, and the summary's own text for no sweep is not
// used.
void BodePanel::syncStatus()
{
    const std::optional<QString>& error = model_.bodeError();
    const bool points = !model_.bodePoints().empty();
    warning_->setVisible(error.has_value());
    status_->setText(error ? *error : points ? bodeSummary(model_.bodePoints()) : QString());
    export_->setEnabled(points);
}

void BodePanel::syncSource()
{
    const bool demo = model_.source().kind == InputSource::Kind::demo;
    demoChip_->setVisible(demo);
    demoCircuit_->setVisible(demo);
}

// The icons are made in one fixed colour, so they must be made again when the palette changes, as
// changeEvent does.
void BodePanel::syncIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    run_->setIcon(Desktop::symbolIcon(Desktop::Symbol::playFill, ink));
    export_->setIcon(Desktop::symbolIcon(Desktop::Symbol::squareAndArrowUp, ink));
}

} // namespace Vantro
