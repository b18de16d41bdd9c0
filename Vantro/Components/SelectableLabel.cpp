#include "Vantro/Components/SelectableLabel.h"

#include <QApplication>
#include <QEvent>

namespace Vantro {

SelectableLabel::SelectableLabel(Desktop::Tint tint, QWidget* parent) : QLabel(parent), tint_(std::move(tint))
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTint();
}

QSize SelectableLabel::sizeHint() const
{
    if (!wordWrap())
        return QLabel::sizeHint();
    // A wrapped label's own hint is a guess at a pleasing shape, often narrower
    // than the text: this one is the text laid out as its lines stand.
    const QMargins margins = contentsMargins();
    const QSize text = fontMetrics().boundingRect(QRect(), Qt::TextExpandTabs, this->text()).size();
    return text + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()) + 2 * QSize(margin(), margin());
}

void SelectableLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTint();
}

void SelectableLabel::applyTint()
{
    if (!tint_)
        return;
    // The label's own palette holds the tint, so light or dark is read from the parent's.
    const QColor color = tint_(parentWidget() ? parentWidget()->palette() : QApplication::palette());
    // Setting the colour sends a palette change of its own, which then finds it set.
    if (palette().isBrushSet(QPalette::Active, QPalette::WindowText) && palette().color(QPalette::WindowText) == color)
        return;
    // Only the text colour is the label's own: every other role stays inherited.
    QPalette own;
    own.setColor(QPalette::WindowText, color);
    setPalette(own);
}

} // namespace Vantro
