/*
 * Builds a row of label, minus button, value text and plus button, and turns clicks, arrow keys
 * and accessibility actions alike into calls of onDown or onUp. The stepper holds no number and
 * does not change its text on a step: whoever set the callback works out the new value and hands
 * the formatted text back through setValue. The value label is the one store of that text, and
 * value() reads it from there.
 */
#include "Vantro/Components/ScaleStepper.h"

#include "Vantro/Components/LabelledRow.h"
#include "Vantro/Components/StepAccessible.h"
#include "Vantro/Components/SymbolButton.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace Vantro {

namespace {

constexpr int valueWidth = 82;
constexpr int buttonIcon = 12;

// One element for the whole stepper; its buttons are not reached apart.
QAccessibleInterface* accessibleStepper(const QString&, QObject* object)
{
    // Qt asks the installed factories about objects of every class; null leaves one that is not a
    // stepper to the others.
    auto* stepper = qobject_cast<ScaleStepper*>(object);
    if (!stepper)
        return nullptr;
    return stepAccessible(
        stepper, QAccessible::SpinBox, stepper->label(), [stepper] { return stepper->value(); },
        [stepper] { stepper->onUp(); }, [stepper] { stepper->onDown(); });
}

SymbolButton* stepButton(Desktop::Symbol symbol, const QString& label, QWidget* parent)
{
    auto* button = new SymbolButton(symbol, label, parent);
    button->setIconSize({buttonIcon, buttonIcon});
    return button;
}

} // namespace

ScaleStepper::ScaleStepper(const QString& label, QWidget* parent)
    : QWidget(parent), label_(label), value_(new QLabel(this)),
      down_(stepButton(Desktop::Symbol::minus, tr("Smaller"), this)),
      up_(stepButton(Desktop::Symbol::plus, tr("Larger"), this))
{
    // Installed once per process; it answers for every stepper.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleStepper), true);
    Q_UNUSED(factoryInstalled);

    value_->setTextFormat(Qt::PlainText);
    value_->setAlignment(Qt::AlignCenter);
    // Keeps the buttons from shifting as the text changes length, as long as it fits this width.
    value_->setMinimumWidth(valueWidth);
    // One Tab stop, read as one element: the buttons are for the pointer, the
    // arrow keys step the focused stepper.
    setFocusPolicy(Qt::StrongFocus);
    for (SymbolButton* button : {down_, up_})
        button->setFocusPolicy(Qt::NoFocus);
    // The lambdas read onDown and onUp at each click, so callbacks assigned after construction
    // take effect; connecting the members directly would copy the empty defaults.
    connect(down_, &QToolButton::clicked, this, [this] { onDown(); });
    connect(up_, &QToolButton::clicked, this, [this] { onUp(); });

    QHBoxLayout* row = labelledRow(*this, label);
    row->addWidget(down_);
    row->addWidget(value_);
    row->addWidget(up_);
}

QString ScaleStepper::value() const
{
    return value_->text();
}

void ScaleStepper::setValue(const QString& value)
{
    showValueText(*value_, *this, value);
}

void ScaleStepper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        onUp();
        break;
    case Qt::Key_Down:
        onDown();
        break;
    default:
        // Keys that do not step go to the base class, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void ScaleStepper::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // The frame goes around the value alone. The label's geometry is in its parent's coordinates,
    // which are the ones this painter uses.
    frame.rect = value_->geometry();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

} // namespace Vantro
