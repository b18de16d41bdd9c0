/*
 * Puts a real-valued setting on an integer QSlider and converts between the two. A move of the
 * slider arrives through valueChanged, which turns the position into a value, stores it and calls
 * onChange. Values from the program go the other way, through showValue with the slider's signals
 * blocked, so setRange and setValue do not call onChange. The accessibility factory offers the
 * setting's number and sends changes through choose or slider actions, so they are reported like a
 * drag.
 */
#include "Vantro/Components/ValueSlider.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Components/StepAccessible.h"
#include "Platform/Desktop/TintLabel.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace Vantro {

namespace {

constexpr double maxPositions = 1e6;

// The slider reads as the setting's label with the caller's text as its value,
// and the setting's number rather than the integer position it holds;
// increase and decrease move it a step.
QAccessibleInterface* accessibleSlider(const QString&, QObject* object)
{
    auto* slider = qobject_cast<QSlider*>(object);
    auto* owner = slider ? qobject_cast<ValueSlider*>(slider->parentWidget()) : nullptr;
    // The factory is asked about other objects too; null leaves those to other factories.
    if (!owner || owner->slider() != slider)
        return nullptr;
    return stepAccessible(
        slider, QAccessible::Slider, owner->label(), [owner] { return owner->text(); },
        [slider] { slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
        [slider] { slider->triggerAction(QAbstractSlider::SliderSingleStepSub); },
        [owner] { return DisplayAccessible::Numbers{owner->value(), owner->lower(), owner->upper(), owner->step()}; },
        [owner](double value) { owner->choose(value); });
}

} // namespace

ValueSlider::ValueSlider(const QString& label, QWidget* parent)
    : QWidget(parent), label_(new Desktop::TintLabel(Desktop::secondaryTint(), this)), text_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this))
{
    // Factories are process-wide, so the static flag installs this one once, with the first slider
    // built.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleSlider), true);
    Q_UNUSED(factoryInstalled);

    label_->setText(label);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(Desktop::textFont(Desktop::TextStyle::callout, font()));
    text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slider_->setRange(0, continuousPositions);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        value_ = valueAt(position);
        onChange(value_);
    });

    auto* heading = new QHBoxLayout;
    heading->addWidget(label_);
    heading->addStretch();
    heading->addWidget(text_);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addLayout(heading);
    stack->addWidget(slider_);
}

// The value is not clamped: in a range of 0 to 1 a value of 3 stays 3 and only the slider stops at
// its end. An empty range makes step_ 0, for which position() returns 0.
void ValueSlider::setRange(double lower, double upper, std::optional<double> step)
{
    lower_ = lower;
    upper_ = std::max(lower, upper);
    const double span = upper_ - lower_;
    // A step that does not divide the range leaves a last, shorter one to the
    // upper bound; one too fine for the slider's integers counts as none.
    const double steps = step && *step > 0 ? std::ceil(span / *step - 1e-9) : 0;
    // From 0 to 1 by 0.3 the quotient 3.33 gives 4 positions; taking off 1e-9 keeps rounding noise
    // in an even quotient from adding another.
    const bool stepped = steps > 0 && steps <= maxPositions;
    const int positions = stepped ? int(steps) : continuousPositions;
    step_ = stepped ? *step : span / continuousPositions;
    {
        // Shrinking the range can move the slider, which unblocked would overwrite value_ and call
        // onChange.
        const QSignalBlocker quiet(slider_);
        slider_->setRange(0, positions);
        slider_->setSingleStep(stepped ? 1 : continuousPositions / 100);
        slider_->setPageStep(stepped ? 10 : continuousPositions / 10);
    }
    showValue();
}

void ValueSlider::setValue(double value)
{
    value_ = value;
    showValue();
}

void ValueSlider::choose(double value)
{
    // QSlider signals only a changed position, so choosing the one already shown calls nothing.
    slider_->setValue(position(value));
}

void ValueSlider::setText(const QString& text)
{
    showValueText(*text_, *slider_, text);
}

QString ValueSlider::label() const
{
    return label_->text();
}

QString ValueSlider::text() const
{
    return text_->text();
}

int ValueSlider::position(double value) const
{
    if (!(step_ > 0) || !std::isfinite(value))
        return 0;
    return int(std::clamp(std::round((value - lower_) / step_), 0.0, double(slider_->maximum())));
}

double ValueSlider::valueAt(int position) const
{
    // Position 4 of 0 to 1 by 0.3 would be 1.2; the minimum makes it 1.
    return std::min(lower_ + position * step_, upper_);
}

void ValueSlider::showValue()
{
    const QSignalBlocker quiet(slider_);
    slider_->setValue(position(value_));
}

} // namespace Vantro
