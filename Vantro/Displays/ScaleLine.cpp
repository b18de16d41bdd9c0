/*
 * Formats the model's scales, trigger and phase into one row of labels. The constructor creates
 * the labels once and connects the model's change signals to refresh, which rereads everything
 * whichever signal arrived, and so depends on no order between them. Accessible names and
 * visibility go through ReadoutSync, which skips values already in place.
 */
#include "Vantro/Displays/ScaleLine.h"

#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Displays/ChannelBadge.h"
#include "Vantro/Displays/ReadoutSync.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"
#include "ScopeKit/Format.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Vantro {

namespace {

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Keeps Qt from guessing rich text from the content.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ScaleLine::ScaleLine(AppModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // Labels without a font of their own inherit this one.
    setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (int c = 0; c < 2; ++c) {
        // Badge and scale share a container, so a channel is hidden, and named for assistive
        // technologies, as one item.
        auto* channel = new QWidget(this);
        auto* label = new QHBoxLayout(channel);
        label->setContentsMargins(0, 0, 0, 0);
        label->setSpacing(5);
        label->addWidget(new ChannelBadge(c, channel));
        scales_[std::size_t(c)] = plainLabel(channel);
        label->addWidget(scales_[std::size_t(c)]);
        channels_[std::size_t(c)] = channel;
        row->addWidget(channel);
    }
    time_ = plainLabel(this);
    trigger_ = plainLabel(this);
    rate_ = new Desktop::TintLabel(Desktop::secondaryTint(), this);
    phase_ = plainLabel(this);
    for (QWidget* item : {static_cast<QWidget*>(time_), static_cast<QWidget*>(trigger_), static_cast<QWidget*>(rate_)})
        row->addWidget(item);
    // The stretch pushes the phase, added after it, to the right edge.
    row->addStretch(1);
    row->addWidget(phase_);

    for (auto changed : {&AppModel::setupChanged, &AppModel::runningChanged, &AppModel::triggerRateChanged,
                         &AppModel::xyPhaseChanged, &AppModel::inputStateChanged, &AppModel::profilesChanged})
        connect(&model_, changed, this, &ScaleLine::refresh);
    // Fills the labels from the current model; until then they are empty.
    refresh();
}

void ScaleLine::refresh()
{
    using ScopeKit::Format::engineering;
    const ScopeKit::ScopeSetup& setup = model_.setup();

    for (int c = 0; c < 2; ++c) {
        const ScopeKit::ChannelSettings& channel = setup.channels[std::size_t(c)];
        const ScopeKit::ChannelCalibration calibration = model_.channelCalibration(c);
        const QString scale = QString::fromStdString(engineering(channel.scale, calibration.unit(), 3));
        QString text = scale + QStringLiteral("/div");
        // A factor of 1 is left out; a probe of 10 adds "×10" after the scale.
        if (calibration.probe != 1)
            text += QStringLiteral("  ×")
                    + QString::fromStdString(ScopeKit::Format::significant(calibration.probe, 3));
        if (channel.invert)
            text += QStringLiteral("  ⇅");
        scales_[std::size_t(c)]->setText(text);
        QWidget* item = channels_[std::size_t(c)];
        // The spoken name takes the scale without "/div", since the sentence already says "per
        // division".
        ReadoutSync::setAccessibleName(item, tr("Channel %1 scale %2 per division").arg(QString::number(c + 1), scale));
        // The second channel is hidden on a mono input even while it is enabled in the setup. Its
        // text is updated all the same, so it is current when shown again.
        ReadoutSync::setShown(item, channel.enabled && !(c == 1 && model_.inputState().isMono()));
    }

    const QString time = QString::fromStdString(engineering(setup.timebase.secondsPerDivision, "s", 3));
    time_->setText(time + QStringLiteral("/div"));
    ReadoutSync::setAccessibleName(time_, tr("Time scale %1 per division").arg(time));

    const int source = setup.trigger.source;
    // The level is multiplied by a factor drawn from both channels' calibrations and inversions
    // for the source, then shown in the source channel's unit.
    const double factor = ScopeKit::readingFactor({model_.channelCalibration(0), model_.channelCalibration(1)},
                                                  {setup.channels[0].invert, setup.channels[1].invert},
                                                  std::size_t(source));
    const QString level =
        QString::fromStdString(engineering(setup.trigger.level * factor, model_.channelCalibration(source).unit(), 3));
    const bool rising = setup.trigger.slope == ScopeKit::TriggerSlope::rising;
    const QString arrow = rising ? QStringLiteral("↑") : QStringLiteral("↓");
    // Channels count from 0 in the setup and from 1 on screen: source 0 with a rising slope reads
    // "T: 1 ↑" and then the level.
    trigger_->setText(QStringLiteral("T: %1 %2 %3").arg(QString::number(source + 1), arrow, level));
    ReadoutSync::setAccessibleName(trigger_, tr("Trigger on channel %1, %2, level %3")
                                    .arg(QString::number(source + 1), rising ? tr("rising") : tr("falling"), level));

    // A rate of zero hides the label just as a stopped run does. The old text then stays in the
    // hidden label and is replaced before it shows again.
    const bool counting = model_.running() && model_.triggerRate() > 0;
    if (counting) {
        const QString rate = QString::fromStdString(engineering(model_.triggerRate(), "Hz", 3));
        rate_->setText(rate);
        ReadoutSync::setAccessibleName(rate_, tr("Trigger rate %1").arg(rate));
    }
    ReadoutSync::setShown(rate_, counting);

    const auto& phase = model_.xyPhase();
    // The phase may be absent, so it is tested here before being read below; the pair holds the
    // frequency first and the angle second.
    const bool phased = setup.display == ScopeKit::DisplayMode::xy && phase;
    if (phased)
        phase_->setText(tr("Phase %1 at %2")
                            .arg(QString::fromStdString(ScopeKit::Format::degrees(phase->second)),
                                 QString::fromStdString(engineering(phase->first, "Hz", 3))));
    ReadoutSync::setShown(phase_, phased);
}

} // namespace Vantro
