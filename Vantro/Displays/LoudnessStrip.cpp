/*
 * Builds one row of loudness readings with a verdict and keeps it matched to the model and to the
 * width it is given. The constructor lays out the cells and connects the model's reading signal
 * and a timer to refresh(), which formats the current reading, obtains its verdict against the
 * current spec and passes the outcome to showVerdict(). New text changes how much room the row
 * needs, so refresh() ends in fit(), which a resize also calls. Both fit() and the size hints
 * measure through rowWidth(), which relies on shows() and verdictWidth() for what each layout
 * holds.
 */
#include "Vantro/Displays/LoudnessStrip.h"

#include "Platform/Desktop/SymbolView.h"
#include "Vantro/Components/Theme.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/ReadingCell.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/SampleRing.h"
#include "SonivetKit/Fmt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

using SonivetKit::Fmt::signedText;

namespace Vantro {

namespace {

// The preset is read again at least this often while the strip shows.
constexpr int presetInterval = 250; // ms

// The compact and narrow rows cut the verdict to no fewer than this many average characters,
// which keep its amount and unit, "True peak" or "On target"; not the sentence's
// own characters, so changing digits do not move where the row gives way.
constexpr int compactVerdictChars = 12;

// "−23.4 LUFS", or "—" without a number.
QString readingText(std::optional<double> value, const QString& unit)
{
    if (!value)
        return QStringLiteral("—");
    return QString::fromStdString(signedText(*value)) + ' ' + unit;
}

// Setting an accessible name can notify assistive technology, and refresh() runs several times a
// second, so an unchanged name is left alone.
void setAccessibleNameOnChange(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

// A horizontal row without margins, its items vertically centred.
QHBoxLayout* stack(QWidget* owner, int spacing, std::initializer_list<QWidget*> items)
{
    // The layout is installed on its owner, and a widget accepts only one, so call this once per
    // owner. Items added to the row become the owner's children.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* item : items)
        row->addWidget(item, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// The order here matters at the end: refresh() writes to the cells and then reaches fit(), which
// walks row_, so all of them must exist before it is called.
LoudnessStrip::LoudnessStrip(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAccessibleName(tr("Loudness"));
    const QFont callout = Desktop::textFont(Desktop::TextStyle::callout, font());
    // Icons are squares as tall as a line of callout text, so they follow the font.
    const int symbolSide = QFontMetrics(callout).height();

    auto* label = label_ = new QWidget(this);
    QFont labelFont = callout;
    labelFont.setWeight(QFont::DemiBold);
    auto* labelText = new QLabel(tr("Loudness"), label);
    labelText->setTextFormat(Qt::PlainText);
    labelText->setFont(labelFont);
    stack(label, 5,
          {new Desktop::SymbolView(Desktop::Symbol::gaugeWithNeedle, Desktop::primaryTint(), symbolSide, label),
           labelText});
    label->setToolTip(tr("The Files loudness meter (ITU-R BS.1770) on channels 1 and 2, as left and right"));

    momentary_ = new ReadingCell(tr("Momentary"), callout, this);
    shortTerm_ = new ReadingCell(tr("Short-term"), callout, this);
    integrated_ = new ReadingCell(tr("Integrated"), callout, this);
    truePeak_ = new ReadingCell(tr("True peak"), callout, this);
    range_ = new ReadingCell(tr("Range"), callout, this);
    time_ = new Desktop::TintLabel(Desktop::secondaryTint(), this);
    time_->setFont(callout);
    time_->setObjectName("time");

    // The expanding spacer takes the surplus width and so pushes the verdict and the Reset button
    // to the right edge. Its minimum of 8 keeps the two halves apart when there is no surplus.
    auto* space = new QWidget(this);
    space->setMinimumWidth(8);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    verdictCell_ = new QWidget(this);
    specName_ = new Desktop::TintLabel(Desktop::secondaryTint(), verdictCell_);
    // This symbol and tint, the secondary tint of the sentence and the hidden icon mirror the
    // initial measuring_ = true and passing_ = false. showVerdict() acts only on a change, so a
    // different starting look would not be corrected by the first refresh.
    verdictIcon_ = new Desktop::SymbolView(Desktop::Symbol::exclamationmarkTriangleFill, Desktop::tint(Theme::orange()), symbolSide,
                                  verdictCell_);
    verdict_ = new Desktop::TintLabel(Desktop::secondaryTint(), verdictCell_);
    for (QLabel* text : {static_cast<QLabel*>(specName_), static_cast<QLabel*>(verdict_)})
        text->setFont(callout);
    specName_->setObjectName("preset");
    verdictIcon_->setObjectName("verdictIcon");
    verdict_->setObjectName("verdict");
    verdict_->setElides(true);
    stack(verdictCell_, 5, {specName_, verdictIcon_, verdict_});
    verdictIcon_->hide();

    auto* resetButton = new QPushButton(tr("Reset"), this);
    resetButton->setFont(Desktop::textFont(Desktop::TextStyle::caption, font()));
    resetButton->setToolTip(tr("Start the integrated reading over"));
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(model_); });

    row_ = stack(this, 14,
                 {label, momentary_, shortTerm_, integrated_, truePeak_, range_, time_, space, verdictCell_, resetButton});
    row_->setContentsMargins(12, 5, 12, 5);
    // The row may be narrower than the wide layout needs: fit() drops items instead.
    row_->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(&model_, &AppModel::loudnessReadingChanged, this, &LoudnessStrip::refresh);
    // No reading may come while the input is stopped, yet a preset chosen in
    // Files must reach the verdict.
    presetTimer_.setInterval(presetInterval);
    // Qt's default coarse timers may be off by 5 percent, about 12 ms at this interval.
    presetTimer_.setTimerType(Qt::PreciseTimer);
    connect(&presetTimer_, &QTimer::timeout, this, &LoudnessStrip::refresh);
    refresh();
}

// Delta is the distance from the target in LU, negative when too quiet. The sentence carries the
// direction in words, so the amount loses its sign: a delta of −3.2 outside the tolerance gives
// "3.2 LU too quiet".
QString LoudnessStrip::verdictText(bool loudnessOK, bool peakOK, double delta, double ceiling)
{
    if (!peakOK)
        return tr("True peak over %1 dBTP").arg(QString::fromStdString(signedText(ceiling)));
    if (loudnessOK)
        return tr("On target (%1 LU)").arg(QString::fromStdString(signedText(delta, true)));
    const QString amount = QString::fromStdString(SonivetKit::Fmt::oneDecimal(std::abs(delta)));
    return delta < 0 ? tr("%1 LU too quiet").arg(amount) : tr("%1 LU too loud").arg(amount);
}

void LoudnessStrip::reset(AppModel& model)
{
    model.loudness().reset();
    // Moving the read position up to the ring's total leaves the frames captured before the reset
    // out of the new reading.
    model.setLoudnessRead(model.engine().ring()->total());
    // With no reading published, the next refresh shows dashes and "Measuring…" instead of the old
    // numbers.
    model.setLoudnessReading(std::nullopt);
}

QSize LoudnessStrip::sizeHint() const
{
    return {rowWidth(Layout::wide), row_->sizeHint().height()};
}

// The narrowest layout sets the minimum, so a parent layout can shrink the strip far enough for
// fit() to reach every step.
QSize LoudnessStrip::minimumSizeHint() const
{
    return {rowWidth(Layout::verdict), row_->sizeHint().height()};
}

void LoudnessStrip::showEvent(QShowEvent* event)
{
    // The timer runs only while the strip is shown, so a preset change may have been missed while
    // it was hidden; refreshing first avoids showing the old verdict for up to one interval.
    QWidget::showEvent(event);
    refresh();
    presetTimer_.start();
}

void LoudnessStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    presetTimer_.stop();
}

void LoudnessStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void LoudnessStrip::refresh()
{
    const auto& reading = model_.loudnessReading();
    const SonivetKit::DeliverySpec spec = model_.spec();
    // Points into the model's reading, so it is valid only as long as that reading is not
    // replaced; it is used within this call only.
    const SonivetKit::LoudnessResult* result = reading ? &reading->result : nullptr;
    momentary_->setValue(readingText(reading ? reading->momentary : std::nullopt, tr("LUFS")));
    shortTerm_->setValue(readingText(reading ? reading->shortTerm : std::nullopt, tr("LUFS")));
    integrated_->setValue(readingText(result ? result->integrated : std::nullopt, tr("LUFS")));
    truePeak_->setValue(readingText(result ? result->truePeak : std::nullopt, tr("dBTP")));
    range_->setValue(readingText(result ? result->loudnessRange : std::nullopt, tr("LU")));
    // Without a reading the time is formatted from 0 rather than shown as a dash.
    const QString time = QString::fromStdString(SonivetKit::Fmt::duration(result ? result->duration : 0));
    time_->setText(time);
    setAccessibleNameOnChange(*time_, tr("Measured for %1").arg(time));

    const QString name = QString::fromStdString(spec.name);
    specName_->setText(tr("%1:").arg(name));
    // Both places are filled in one pass, so a preset name that happens to contain "%2" stays as
    // it is.
    verdictCell_->setToolTip(tr("Integrated loudness and true peak so far against %1 (%2), the preset chosen in Files")
                                 .arg(name, QString::fromStdString(spec.oneLine())));
    const auto verdict = reading ? std::optional(reading->verdict(spec)) : std::nullopt;
    // A reading alone is not enough: until the verdict has a delta the cell stays at "Measuring…",
    // whatever the peak result says.
    if (verdict && verdict->delta) {
        showVerdict(false, verdict->loudnessOK && verdict->peakOK);
        verdict_->setText(verdictText(verdict->loudnessOK, verdict->peakOK, *verdict->delta, verdict->ceiling));
    } else {
        showVerdict(true, false);
        verdict_->setText(tr("Measuring…"));
    }
    // The sentence may have changed length and the icon may have come or gone, so the layout is
    // chosen again even though the strip kept its size.
    fit();
}

void LoudnessStrip::showVerdict(bool measuring, bool passing)
{
    if (measuring != measuring_) {
        measuring_ = measuring;
        verdict_->setTint(measuring ? Desktop::secondaryTint() : Desktop::primaryTint());
        verdictIcon_->setVisible(!measuring);
    }
    if (passing != passing_) {
        passing_ = passing;
        verdictIcon_->setSymbol(passing ? Desktop::Symbol::checkmarkCircleFill
                                        : Desktop::Symbol::exclamationmarkTriangleFill);
        verdictIcon_->setTint(Desktop::tint(passing ? Theme::green() : Theme::orange()));
    }
}

// Measures a layout without applying it: shows() is asked rather than the widgets' current
// visibility, so hidden items count wherever the layout would show them. In the wide layout all
// ten items show, which gives 24 for the margins and 9 × 14 = 126 for the gaps, plus the items
// themselves.
int LoudnessStrip::rowWidth(Layout layout) const
{
    const QMargins margins = row_->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QWidget* item = row_->itemAt(i)->widget();
        if (!shows(item, layout))
            continue;
        // Of the verdict cell only the sentence gives way, never the preset's name or the icon.
        if (item == verdictCell_)
            width +=
                verdictCell_->minimumSizeHint().width() - verdict_->minimumSizeHint().width() + verdictWidth(layout);
        else
            width += std::max(item->sizeHint().width(), item->minimumWidth());
        ++items;
    }
    // The spacer, the verdict cell and the Reset button show in every layout, so there are at
    // least three items and the gap count cannot go negative.
    return width + row_->spacing() * (items - 1);
}

bool LoudnessStrip::shows(const QWidget* item, Layout layout) const
{
    if (item == range_ || item == time_)
        return layout == Layout::wide;
    // What the verdict judges stays longest.
    if (item == momentary_ || item == shortTerm_)
        return layout == Layout::wide || layout == Layout::compact;
    if (item == label_ || item == integrated_ || item == truePeak_)
        return layout != Layout::verdict;
    return true;
}

int LoudnessStrip::verdictWidth(Layout layout) const
{
    if (layout == Layout::verdict)
        return verdict_->minimumSizeHint().width();
    // A sentence shorter than the limit needs only its own width. With an average character of 7
    // pixels the limit is 84, so a sentence of 150 pixels counts as 84 and one of 60 as 60.
    const int whole = verdict_->sizeHint().width();
    return layout == Layout::wide ? whole
                                  : std::min(whole, verdict_->fontMetrics().averageCharWidth() * compactVerdictChars);
}

void LoudnessStrip::fit()
{
    // The widest layout that fits.
    Layout layout = Layout::verdict;
    // Candidates run from widest to narrowest and the first that fits wins. If they needed 900,
    // 700 and 520 pixels, a strip of 650 would get the narrow one, and one of 500 would keep the
    // verdict fallback.
    for (Layout candidate : {Layout::wide, Layout::compact, Layout::narrow})
        if (width() >= rowWidth(candidate)) {
            layout = candidate;
            break;
        }
    // layout_ starts as wide, which matches a new row with nothing hidden, so stopping here leaves
    // the visibility right. It also spares a relayout on every refresh.
    if (layout == layout_)
        return;
    layout_ = layout;
    // Items that shows() can turn away must be listed here, or rowWidth() would leave out an item
    // that is still on screen.
    for (QWidget* item : {label_, static_cast<QWidget*>(momentary_), static_cast<QWidget*>(shortTerm_),
                          static_cast<QWidget*>(integrated_), static_cast<QWidget*>(truePeak_),
                          static_cast<QWidget*>(range_), static_cast<QWidget*>(time_)})
        item->setVisible(shows(item, layout));
}

} // namespace Vantro
