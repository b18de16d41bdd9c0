/*
 * Shows a fixed list of measurements as two side-by-side grids and also supplies the same rows as
 * plain text. The measurements array defines order, names and formatting; rows() runs each entry
 * for each channel that measuredChannels() selects. The constructor creates widgets for both
 * possible channels once, and refresh() then only fills, recolours and hides them when the model
 * signals a change. Column k stands for the k-th measured channel, not for channel k, and
 * refresh() keeps headings, cells and spoken text on that same index.
 */
#include "Vantro/Displays/MeasurementsTable.h"

#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/DisplayPalette.h"
#include "Vantro/Displays/ReadoutSync.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <optional>
#include <string>
#include <string_view>

namespace Vantro {

namespace {

using ScopeKit::DistortionResult;
using ScopeKit::WaveformStats;
namespace Format = ScopeKit::Format;

// What one channel's cell is made from.
struct Measured {
    // References and a view, not copies: a Measured must not outlive the statistics and the unit
    // string it was made from.
    const std::optional<WaveformStats>& stats;
    const std::optional<DistortionResult>& distortion;
    std::string_view unit; // "V" or "FS"
};

// The text functions are lambdas without captures, which is what lets them be stored as plain
// function pointers.
struct Measurement {
    const char* id;
    const char* name;
    // The cell's text; none when what it needs was not measured.
    std::optional<std::string> (*text)(const Measured&);
};

// Returns an optional, though it always has a value, so that the callers' conditional expressions
// can pair it with std::nullopt.
std::optional<std::string> level(const Measured& in, double value)
{
    return Format::engineering(value, in.unit, 3);
}

// Rows 1 to 5 and 6 to 10 form the table's two groups.
constexpr std::size_t groupSize = 5;

// The position in this array is the position in the panel: group g, row r is entry g × 5 + r, so
// group 1, row 2 is entry 7, the duty cycle. Two groups of five need exactly ten entries; with
// fewer the constructor would read past the end, and an eleventh would reach rows() but not the
// panel. The names are only marked for translation here and are translated by tr() where they are
// used, under the same context.
const Measurement measurements[] = {
    {"vpp", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Peak to peak"),
     [](const Measured& in) { return in.stats ? level(in, in.stats->peakToPeak()) : std::nullopt; }},
    {"max", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Maximum"),
     [](const Measured& in) { return in.stats ? level(in, in.stats->maximum) : std::nullopt; }},
    {"min", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Minimum"),
     [](const Measured& in) { return in.stats ? level(in, in.stats->minimum) : std::nullopt; }},
    {"mean", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Mean"),
     [](const Measured& in) { return in.stats ? level(in, in.stats->mean) : std::nullopt; }},
    {"rms", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "RMS (AC)"),
     [](const Measured& in) { return in.stats ? level(in, in.stats->acRMS) : std::nullopt; }},
    {"freq", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Frequency"),
     [](const Measured& in) -> std::optional<std::string> {
         // Statistics can exist without a frequency, so both are checked; the period and duty
         // cycle below work the same way.
         if (!in.stats || !in.stats->frequency)
             return std::nullopt;
         return Format::engineering(*in.stats->frequency, "Hz", 3);
     }},
    {"period", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Period"),
     [](const Measured& in) -> std::optional<std::string> {
         if (!in.stats || !in.stats->period())
             return std::nullopt;
         return Format::engineering(*in.stats->period(), "s", 3);
     }},
    {"duty", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "Duty cycle"),
     [](const Measured& in) -> std::optional<std::string> {
         if (!in.stats || !in.stats->dutyCycle)
             return std::nullopt;
         return Format::percent(*in.stats->dutyCycle);
     }},
    {"thd", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "THD"),
     [](const Measured& in) -> std::optional<std::string> {
         return in.distortion ? std::optional(Format::percent(in.distortion->thd)) : std::nullopt;
     }},
    {"thdn", QT_TRANSLATE_NOOP("Vantro::MeasurementsTable", "THD+N"),
     [](const Measured& in) -> std::optional<std::string> {
         return in.distortion ? std::optional(Format::percent(in.distortion->thdPlusNoise)) : std::nullopt;
     }},
};

} // namespace

MeasurementsTable::MeasurementsTable(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // The original font is kept because the headings derive from it, not from the callout font set
    // on the next line. Names and value cells get no font of their own and inherit the callout
    // one.
    const QFont base = font();
    setFont(Desktop::textFont(Desktop::TextStyle::callout, base));
    QFont head = Desktop::textFont(Desktop::TextStyle::caption, base);
    head.setWeight(QFont::DemiBold);
    setAccessibleName(tr("Measurements"));

    auto* groups = new QHBoxLayout(this);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(16);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(3);
        auto* title = new Desktop::TintLabel(Desktop::secondaryTint(), this);
        title->setText(tr("Measurement"));
        title->setFont(head);
        grid->addWidget(title, 0, 0, Qt::AlignLeft);
        // Both channel columns are always built, even if only one is measured. Row 0 and column 0
        // hold the headings and names, hence the + 1 on the cell positions.
        for (std::size_t c = 0; c < group.heads.size(); ++c) {
            group.heads[c] = new Desktop::TintLabel(Desktop::textTint(DisplayPalette::channel(int(c))), this);
            group.heads[c]->setFont(head);
            grid->addWidget(group.heads[c], 0, int(c) + 1, Qt::AlignRight);
        }
        for (std::size_t r = 0; r < groupSize; ++r) {
            auto* name = new Desktop::TintLabel(Desktop::secondaryTint(), this);
            name->setText(tr(measurements[g * groupSize + r].name));
            grid->addWidget(name, int(r) + 1, 0, Qt::AlignLeft);
            group.names.push_back(name);
            std::array<QLabel*, 2> cells{};
            for (std::size_t c = 0; c < cells.size(); ++c) {
                cells[c] = new QLabel(this);
                cells[c]->setTextFormat(Qt::PlainText);
                grid->addWidget(cells[c], int(r) + 1, int(c) + 1, Qt::AlignRight);
            }
            group.values.push_back(cells);
        }
        groups->addLayout(grid);
        groups->setAlignment(grid, Qt::AlignTop);
    }

    // Setup and input state matter as well as the results, because they decide which channels have
    // a column.
    for (auto changed : {&AppModel::statsChanged, &AppModel::distortionChanged, &AppModel::setupChanged,
                         &AppModel::inputStateChanged})
        connect(&model_, changed, this, &MeasurementsTable::refresh);
    refresh();
}

// The result is never empty, is in ascending order and holds at most two channels, which the
// two-column arrays rely on. With only channel 2 enabled, a stereo input gives {1}, while a mono
// input gives the fallback {0}.
std::vector<int> MeasurementsTable::measuredChannels(const AppModel& model)
{
    std::vector<int> channels;
    if (model.setup().channels[0].enabled)
        channels.push_back(0);
    if (model.setup().channels[1].enabled && !model.inputState().isMono())
        channels.push_back(1);
    if (channels.empty())
        channels.push_back(0);
    return channels;
}

std::vector<MeasurementsTable::Row> MeasurementsTable::rows(const AppModel& model)
{
    const std::vector<int> channels = measuredChannels(model);
    std::vector<Row> rows;
    for (const Measurement& measurement : measurements) {
        Row row{QString::fromLatin1(measurement.id), tr(measurement.name), {}};
        for (int c : channels) {
            // The unit can differ between channels. This local string keeps the text alive while
            // the view in Measured points to it.
            const std::string unit(model.channelCalibration(c).unit());
            const Measured in{model.stats()[std::size_t(c)], model.distortion()[std::size_t(c)], unit};
            row.values.push_back(QString::fromStdString(measurement.text(in).value_or("—")));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void MeasurementsTable::refresh()
{
    // rows() selects its channels from the same model within this call, so value k of a row
    // belongs to channels[k]. With only channel 2 measured, the first column is headed "Ch 2" in
    // that channel's colour and the second is hidden.
    const std::vector<int> channels = measuredChannels(model_);
    const std::vector<Row> rows = MeasurementsTable::rows(model_);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        for (std::size_t k = 0; k < group.heads.size(); ++k) {
            const bool shown = k < channels.size();
            const QString head = shown ? tr("Ch %1").arg(channels[k] + 1) : QString();
            // The tint depends only on the channel named in the heading, so unchanged text means
            // the tint is still right. A hidden heading keeps both for when it returns.
            if (shown && group.heads[k]->text() != head) {
                group.heads[k]->setText(head);
                group.heads[k]->setTint(Desktop::textTint(DisplayPalette::channel(channels[k])));
            }
            ReadoutSync::setShown(group.heads[k], shown);
            for (auto& cells : group.values)
                ReadoutSync::setShown(cells[k], shown);
        }
        for (std::size_t r = 0; r < groupSize; ++r) {
            const Row& row = rows[g * groupSize + r];
            QStringList phrases;
            // Only measured columns are written; a hidden one keeps its old text until it is shown
            // again.
            for (std::size_t k = 0; k < channels.size(); ++k) {
                group.values[r][k]->setText(row.values[int(k)]);
                phrases << tr("channel %1 %2").arg(QString::number(channels[k] + 1), row.values[int(k)]);
            }
            // The whole row is spoken from its name label, as in "Mean: channel 1 …, channel 2 —",
            // so a listener need not match cells to headings.
            const QString spoken = row.name + QStringLiteral(": ") + phrases.join(QStringLiteral(", "));
            ReadoutSync::setAccessibleName(group.names[r], spoken);
        }
    }
}

} // namespace Vantro
