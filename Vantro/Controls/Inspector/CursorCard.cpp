/*
 * Builds the card that edits the cursors in the model's setup and keeps its widgets in step with
 * that setup. A user's action runs from a widget through change() into a setup write; the display
 * comes back the other way, from the model's signals to the show methods. Those methods form a
 * chain: showCursors calls showChannels, which calls showUnit, so a signal that touches less can
 * enter further down. The span button stands apart, as it depends on the measured statistics and
 * not on the setup.
 */
#include "Vantro/Controls/Inspector/CursorCard.h"

#include "Vantro/Components/GroupStack.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Model/SetupEdit.h"
#include "Vantro/Components/NumberField.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantro {

namespace {

// Any finite number is taken as typed.
constexpr double largest = std::numeric_limits<double>::max();

NumberField* cursorField(const QString& label, const QString& unit, QWidget* parent)
{
    auto* field = new NumberField(label, unit, parent);
    field->setRange(-largest, largest);
    return field;
}

} // namespace

// The initialisers rely on the order of the members in the header: each group or row is made
// before the fields and the picker that take it as their parent. The measure picker starts empty
// and the level fields without a unit; showCursors, at the end, fills in both.
CursorCard::CursorCard(AppModel& model, QWidget* parent)
    : Card(tr("Cursors"), Desktop::Symbol::ruler, Desktop::tint(DisplayPalette::timeCursor()), parent), model_(model),
      showTime_(new QCheckBox(tr("Time cursors (t1, t2)"), this)), timeGroup_(new QWidget(this)),
      t1_(cursorField(tr("t1"), QStringLiteral("s"), timeGroup_)),
      t2_(cursorField(tr("t2"), QStringLiteral("s"), timeGroup_)),
      span_(new QPushButton(tr("Span One Period"), timeGroup_)),
      showLevel_(new QCheckBox(tr("Level cursors (v1, v2)"), this)), levelGroup_(new QWidget(this)),
      measureRow_(new QWidget(levelGroup_)),
      measure_(addPicker(*measureRow_, tr("Measure"), {})), v1_(cursorField(tr("v1"), QString(), levelGroup_)),
      v2_(cursorField(tr("v2"), QString(), levelGroup_)), help_(new Desktop::TintLabel(Desktop::secondaryTint(), this))
{
    help_->setText(tr("Drag the dashed lines on the display, or type exact values."));
    help_->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    help_->setWordWrap(true);

    QVBoxLayout* time = groupStack(timeGroup_);
    time->addWidget(t1_);
    time->addWidget(t2_);
    time->addWidget(span_, 0, Qt::AlignLeading);
    QVBoxLayout* level = groupStack(levelGroup_);
    level->addWidget(measureRow_);
    level->addWidget(v1_);
    level->addWidget(v2_);
    QVBoxLayout* stack = content();
    stack->addWidget(showTime_);
    stack->addWidget(timeGroup_);
    stack->addWidget(showLevel_);
    stack->addWidget(levelGroup_);
    stack->addWidget(help_);

    connect(showTime_, &QCheckBox::toggled, this, [this](bool on) { change([on](auto& c) { c.showTime = on; }); });
    connect(showLevel_, &QCheckBox::toggled, this,
            [this](bool on) { change([on](auto& c) { c.showLevel = on; }); });
    t1_->onChange = [this](double value) { change([value](auto& c) { c.t1 = value; }); };
    t2_->onChange = [this](double value) { change([value](auto& c) { c.t2 = value; }); };
    v1_->onChange = [this](double value) { change([value](auto& c) { c.v1 = value; }); };
    v2_->onChange = [this](double value) { change([value](auto& c) { c.v2 = value; }); };
    // An emptied combo box reports index -1. Its missing item data would read as 0, which is
    // channel 1, so without this test refilling the list could write a channel nobody chose.
    connect(measure_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            change([channel = measure_->itemData(index).toInt()](auto& c) { c.levelChannel = channel; });
    });
    connect(span_, &QPushButton::clicked, this, &CursorCard::spanOnePeriod);

    connect(&model_, &AppModel::setupChanged, this, &CursorCard::showCursors);
    connect(&model_, &AppModel::inputStateChanged, this, &CursorCard::showChannels);
    connect(&model_, &AppModel::statsChanged, this, &CursorCard::showFrequency);
    // The level unit is the current source's calibration of the measured channel.
    connect(&model_, &AppModel::profilesChanged, this, &CursorCard::showUnit);
    connect(&model_, &AppModel::sourceChanged, this, &CursorCard::showUnit);

    // The signals report later changes, so the first state is read here. showFrequency needs its
    // own call because showCursors does not reach it.
    showCursors();
    showFrequency();
}

CursorCard::~CursorCard()
{
    // Taking a window down takes the focus from a field, which commits its typing:
    // by then the card is half gone, so it writes nothing more.
    for (NumberField* field : {t1_, t2_, v1_, v2_})
        field->onChange = [](double) {};
}

void CursorCard::spanOnePeriod()
{
    const auto& stats = model_.stats();
    std::optional<double> frequency;
    for (const auto& channel : stats) {
        if (channel && channel->frequency) {
            frequency = channel->frequency;
            break;
        }
    }
    // Zero would give an infinite period and an infinite frequency a period of 0, so neither
    // reaches the division below.
    if (!frequency || !std::isfinite(*frequency) || !(*frequency > 0))
        return;
    // For example, 1000 Hz puts t2 at 0.001 s.
    change([f = *frequency](auto& c) {
        c.t1 = 0;
        c.t2 = 1 / f;
        c.showTime = true;
    });
}

void CursorCard::change(const std::function<void(ScopeKit::Cursors&)>& edit)
{
    // The lambda borrows `edit` by reference, so it has to run before this call returns.
    editSetup(model_, [&](ScopeKit::ScopeSetup& setup) { edit(setup.cursors); });
}

void CursorCard::showCursors()
{
    const ScopeKit::Cursors& cursors = model_.setup().cursors;
    for (auto [box, on] : {std::pair{showTime_, cursors.showTime}, std::pair{showLevel_, cursors.showLevel}}) {
        // setChecked emits toggled when the state changes, and that would write the setup again
        // while it is being shown.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    timeGroup_->setVisible(cursors.showTime);
    levelGroup_->setVisible(cursors.showLevel);
    help_->setVisible(cursors.showTime || cursors.showLevel);
    t1_->setValue(cursors.t1);
    t2_->setValue(cursors.t2);
    v1_->setValue(cursors.v1);
    v2_->setValue(cursors.v2);
    // The setup also holds the measured channel, so the picker and the level unit may be out of
    // date too.
    showChannels();
}

void CursorCard::showChannels()
{
    PickerItems items{{tr("Channel 1"), 0}};
    if (!model_.inputState().isMono())
        items.emplace_back(tr("Channel 2"), 1);
    // The list is filled before the selection, so that the item to be selected exists. Nothing is
    // written: a stored channel of 1 stays in the setup even while a mono input offers Channel 1
    // alone.
    setPicks(*measure_, items);
    showPicked(*measure_, model_.setup().cursors.levelChannel);
    showUnit();
}

void CursorCard::showUnit()
{
    // The channel comes from the setup, not from the picker, so the unit follows the stored choice
    // even when the list has no item for it.
    const int channel = model_.setup().cursors.levelChannel;
    const QString unit = QString::fromUtf8(model_.channelCalibration(channel).unit());
    v1_->setUnit(unit);
    v2_->setUnit(unit);
}

void CursorCard::showFrequency()
{
    const auto& stats = model_.stats();
    // This asks whether a frequency is present at all; spanOnePeriod tests its value on the click.
    span_->setEnabled(std::ranges::any_of(stats, [](const auto& channel) { return channel && channel->frequency; }));
}

} // namespace Vantro
