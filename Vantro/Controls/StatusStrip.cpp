/*
 * Turns model state into a row of chips. The constructor builds all the chips once and connects
 * model signals to the show methods, which read the model afresh; afterwards chips only change
 * text, look and visibility. The input and status chips go through restyle, which remembers their
 * last look. The two are linked: whether the status chip shows depends on the input state, so
 * showInput ends by calling showStatus.
 */
#include "Vantro/Controls/StatusStrip.h"

#include "Vantro/Components/Chip.h"
#include "Vantro/Controls/SourceSymbol.h"
#include "Vantro/Components/Theme.h"
#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Format.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

using Desktop::Symbol;
using Kind = InputState::Kind;

// The mark of a clipping channel, numbered from 1.
Chip* clipChip(int number, QWidget* parent)
{
    // A free function has no tr of its own, so the text is looked up in the translation context of
    // StatusStrip.
    return new Chip(StatusStrip::tr("Ch %1 CLIP").arg(number), Symbol::exclamationmarkTriangleFill,
                    Desktop::tint(Theme::clipRed()), true, parent);
}

} // namespace

StatusStrip::StatusStrip(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), input_(new Chip({}, std::nullopt, Desktop::secondaryTint(), false, this)),
      rate_(new Chip({}, Symbol::metronome, Desktop::secondaryTint(), false, this)),
      channels_(new Chip({}, Symbol::squareSplit2x1, Desktop::secondaryTint(), false, this)),
      status_(new Chip({}, std::nullopt, Desktop::secondaryTint(), false, this)),
      clip_{clipChip(1, this), clipChip(2, this)},
      generator_(new Chip({}, Symbol::waveform, Desktop::tint(Theme::teal()), false, this)),
      bode_(new Chip({}, Symbol::chartXyaxisLine, Desktop::tint(Theme::purple()), false, this))
{
    // Passing the strip makes the layout its own at once, and the chips, also children of the
    // strip, are deleted with it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    for (Chip* chip : {input_, rate_, channels_, status_, clip_[0], clip_[1], generator_, bode_})
        row->addWidget(chip, 0, Qt::AlignVCenter);
    // The stretch takes all spare width, which keeps the chips packed at the left at their own
    // sizes.
    row->addStretch(1);
    // The bar never sets the window's width: chips past its end are cut off,
    // and chips that come and go with each tick leave the window's size alone.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    // Ignored drops the width hint of the strip, while Fixed holds its height to the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    connect(&model_, &AppModel::inputStateChanged, this, &StatusStrip::showInput);
    connect(&model_, &AppModel::sourceChanged, this, &StatusStrip::showInput);
    connect(&model_, &AppModel::runningChanged, this, &StatusStrip::showStatus);
    connect(&model_, &AppModel::statusChanged, this, &StatusStrip::showStatus);
    connect(&model_, &AppModel::setupChanged, this, [this] {
        // The status text tells a waiting single shot from a waiting sweep.
        showStatus();
        showGenerator();
    });
    connect(&model_, &AppModel::clippingChanged, this, &StatusStrip::showClipping);
    connect(&model_, &AppModel::generatorOnChanged, this, &StatusStrip::showGenerator);
    connect(&model_, &AppModel::allowFullLevelChanged, this, &StatusStrip::showGenerator);
    connect(&model_, &AppModel::bodeRunningChanged, this, &StatusStrip::showBode);
    connect(&model_, &AppModel::bodeProgressChanged, this, &StatusStrip::showBode);
    // Signals report changes only, so the first state is written here; without these calls the
    // chips would stay blank until the model next changed.
    showInput();
    showStatus();
    showClipping();
    showGenerator();
    showBode();
}

QList<Chip*> StatusStrip::chips() const
{
    QList<Chip*> shown;
    for (Chip* chip : {input_, rate_, channels_, status_, clip_[0], clip_[1], generator_, bode_})
        if (chip->isVisibleTo(this))
            shown << chip;
    return shown;
}

void StatusStrip::restyle(Chip& chip, std::optional<Look>& shown, const Look& look)
{
    // An empty `shown` equals no look, so the first call takes effect. Colours compare by address,
    // not by value, so a Look must point to a colour that outlives it.
    if (shown == look)
        return;
    shown = look;
    chip.setSymbol(look.symbol);
    chip.setTint(look.colour ? Desktop::tint(*look.colour) : Desktop::secondaryTint());
}

void StatusStrip::showInput()
{
    const InputState& state = model_.inputState();
    const bool running = state.isRunning();
    // The rate and channel chips get text only while running; otherwise they keep their old text
    // and are hidden below.
    if (running) {
        input_->setText(QString::fromStdString(state.text));
        restyle(*input_, inputLook_, {sourceSymbol(model_.source().kind), &Theme::blue()});
        rate_->setText(QString::fromStdString(ScopeKit::Format::engineering(state.rate, "Hz", 3)));
        channels_->setText(state.channels == 1 ? tr("Mono") : tr("2 channels"));
    } else if (state.kind == Kind::idle || state.kind == Kind::needsPermission) {
        input_->setText(tr("Starting…"));
        restyle(*input_, inputLook_, {Symbol::hourglass, nullptr});
    } else {
        input_->setText(tr("No input"));
        restyle(*input_, inputLook_, {Symbol::exclamationmarkTriangle, &Theme::red()});
    }
    rate_->setVisible(running);
    channels_->setVisible(running);
    // Needed because a lost or regained input changes whether the status chip shows, even when the
    // status itself stays the same.
    showStatus();
}

void StatusStrip::showStatus()
{
    // A lost input triggers nothing: its last acquisition status is no longer
    // true, though a stop still is.
    status_->setVisible(!model_.running() || !model_.inputState().isLost());
    status_->setText(model_.statusText());
    // The stop is tested before the acquisition status, so a stopped instrument shows the red
    // pause even if its last status was triggered.
    if (!model_.running())
        restyle(*status_, statusLook_, {Symbol::pauseFill, &Theme::red()});
    else if (model_.status() == ScopeKit::AcquisitionStatus::triggered)
        restyle(*status_, statusLook_, {Symbol::dotRadiowavesLeftAndRight, &Theme::green()});
    else
        restyle(*status_, statusLook_, {Symbol::dotRadiowavesLeftAndRight, &Theme::orange()});
}

void StatusStrip::showClipping()
{
    // The model's clipping is indexed by the same channel number, so it must hold an entry for
    // each chip in clip_.
    for (size_t channel = 0; channel < clip_.size(); ++channel)
        clip_[channel]->setVisible(model_.clipping()[channel]);
}

void StatusStrip::showGenerator()
{
    const bool on = model_.generatorOn();
    if (on) {
        const ScopeKit::GeneratorSettings& generator = model_.setup().generator;
        // What plays: a level above the highest the cap allows plays at that.
        const double level = std::min(generator.levelDB, generator.highestLevelDB(model_.generatorLevelCap()));
        // For example, a level of -6 with a highest allowed level of -20 is written as -20. This
        // text depends on the setup and the cap, which is why three signals lead here.
        generator_->setText(tr("Generator %1 %2")
                                .arg(QString::fromStdString(ScopeKit::Format::engineering(generator.frequency, "Hz", 3)),
                                     QString::fromStdString(ScopeKit::Format::oneDecimal(level, "dBFS"))));
    }
    generator_->setVisible(on);
}

void StatusStrip::showBode()
{
    const bool running = model_.bodeRunning();
    if (running) {
        // Truncated, so a sweep never shows 100 % before it ends; the nudge keeps
        // a product such as 0.29 × 100 = 28.999… at the whole number it stands for.
        const int percent = int(std::floor(model_.bodeProgress() * 100 + 1e-9));
        bode_->setText(tr("Sweeping %1 %").arg(percent));
    }
    bode_->setVisible(running);
}

} // namespace Vantro
