/*
 * Shows cursor measurements as a grid of four rows, each with a name and two values. The
 * constructor creates the labels once; refresh then recomputes the readout from the model,
 * rewrites every row, and decides which rows are shown and spoken. The arrays of colours and of
 * shown flags are indexed by RowIndex, so a change to that order must be made in all of them.
 */
#include "Vantro/Displays/CursorReadoutView.h"

#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ReadoutSync.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/CursorMath.h"
#include "ScopeKit/Format.h"

#include <QGridLayout>
#include <QLabel>

namespace Vantro {

namespace {

QString engineering(double value, std::string_view unit)
{
    return QString::fromStdString(ScopeKit::Format::engineering(value, unit, 3));
}

QString engineering(const std::optional<double>& value, std::string_view unit)
{
    // A reading that does not exist becomes a dash, so its label is never left with an old number.
    return value ? engineering(*value, unit) : QStringLiteral("—");
}

} // namespace

CursorReadoutView::CursorReadoutView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    setAccessibleName(tr("Cursor readouts"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One colour for each row in RowIndex order: time, channel 1, channel 2, level.
    const QColor colours[] = {DisplayPalette::timeCursor(), DisplayPalette::channel1(), DisplayPalette::channel2(),
                              DisplayPalette::levelCursor()};
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        row.name = new Desktop::TintLabel(Desktop::textTint(colours[r]), this);
        grid->addWidget(row.name, int(r), 0);
        for (std::size_t v = 0; v < row.values.size(); ++v) {
            row.values[v] = new QLabel(this);
            row.values[v]->setTextFormat(Qt::PlainText);
            // Column 0 holds the name, so value 0 goes to column 1 and value 1 to column 2.
            grid->addWidget(row.values[v], int(r), int(v) + 1);
        }
    }
    rows_[timeRow].name->setText(tr("Δt"));
    rows_[channel1Row].name->setText(tr("Ch %1 at t1, t2").arg(1));
    rows_[channel2Row].name->setText(tr("Ch %1 at t1, t2").arg(2));

    // The list can be looped over only because the four signals share one pointer type; a signal
    // with other parameters needs its own connect.
    for (auto changed : {&AppModel::setupChanged, &AppModel::inputStateChanged, &AppModel::profilesChanged,
                         &AppModel::displaySummaryChanged})
        connect(&model_, changed, this, &CursorReadoutView::refresh);
    refresh();
}

void CursorReadoutView::refresh()
{
    const ScopeKit::ScopeSetup& setup = model_.setup();
    const ScopeKit::Cursors& cursors = setup.cursors;
    const std::vector<ScopeKit::ChannelCalibration> calibrations{model_.channelCalibration(0),
                                                                 model_.channelCalibration(1)};
    // Calibrations and invert flags are both passed in channel order, so index 0 is channel 1 in
    // each.
    const ScopeKit::CursorReadout readout = ScopeKit::CursorMath::readout(
        cursors, model_.engine().acquirer.frame(), calibrations, {setup.channels[0].invert, setup.channels[1].invert});

    const auto set = [](Row& row, const QString& first, const QString& second) {
        row.values[0]->setText(first);
        row.values[1]->setText(second);
    };
    set(rows_[timeRow], engineering(readout.deltaT(), "s"),
        QStringLiteral("1/Δt ") + engineering(readout.inverseDeltaT(), "Hz"));
    // The row is found by adding the channel index to channel1Row, so channel2Row must follow it
    // directly: index 1 gives row 2.
    for (int c = 0; c < 2; ++c) {
        const std::string_view unit = calibrations[std::size_t(c)].unit();
        set(rows_[channel1Row + c], engineering(readout.atT1[std::size_t(c)], unit),
            engineering(readout.atT2[std::size_t(c)], unit));
    }
    // An index into the two calibrations, so it must be 0 or 1. The name adds one: index 1 reads
    // as "ch 2".
    const int levelChannel = cursors.levelChannel;
    const std::string_view levelUnit = calibrations[std::size_t(levelChannel)].unit();
    rows_[levelRow].name->setText(tr("ΔV (ch %1)").arg(levelChannel + 1));
    set(rows_[levelRow], engineering(readout.deltaV(), levelUnit),
        QStringLiteral("v1 %1  v2 %2").arg(engineering(readout.v1, levelUnit), engineering(readout.v2, levelUnit)));

    // The time cursors govern the first three rows together, but channel 2 also needs an input
    // that is not mono. Hidden rows still get their text above.
    const bool shown[] = {cursors.showTime, cursors.showTime, cursors.showTime && !model_.inputState().isMono(),
                          cursors.showLevel};
    QStringList spoken;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        for (QWidget* cell : {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.values[0]),
                              static_cast<QWidget*>(row.values[1])})
            ReadoutSync::setShown(cell, shown[r]);
        // Only shown rows are spoken, each as name and both values parted by spaces, with commas
        // between rows. With no cursors shown the description is empty.
        if (shown[r])
            spoken << QStringList{row.name->text(), row.values[0]->text(), row.values[1]->text()}.join(' ');
    }
    ReadoutSync::setAccessibleDescription(this, spoken.join(QStringLiteral(", ")));
}

} // namespace Vantro
