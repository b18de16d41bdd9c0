/*
 * Slides a column open or shut by animating its fixed width, while the content keeps its full
 * width and is clipped by the column. setShown records the wanted state first, and the end of the
 * animation sets visibility from it.
 */
#include "Vantro/Components/SlidingColumn.h"

#include <QApplication>

namespace Vantro {

SlidingColumn::SlidingColumn(QWidget* content, int width, bool shown, QWidget* parent)
    : QWidget(parent), content_(content), fullWidth_(width), shown_(shown)
{
    content_->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setShownWidth(shown ? fullWidth_ : 0);
    if (!shown)
        hide();
    animation_.setDuration(250);
    animation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation_, &QPropertyAnimation::finished, this, [this] { setVisible(shown_); });
}

void SlidingColumn::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    animation_.stop();
    const int target = shown ? fullWidth_ : 0;
    // Shown before the width grows, or the slide would run unseen; on closing, hiding waits for
    // the end.
    if (shown)
        setVisible(true);
    if (!QApplication::isEffectEnabled(Qt::UI_General)) {
        setShownWidth(target);
        setVisible(shown);
        return;
    }
    // Starting from the present width lets a slide reversed at 120 of 300 run back from 120
    // without a jump.
    animation_.setStartValue(shownWidth());
    animation_.setEndValue(target);
    animation_.start();
}

void SlidingColumn::setShownWidth(int width)
{
    setFixedWidth(width);
}

void SlidingColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    content_->setGeometry(0, 0, fullWidth_, height());
}

} // namespace Vantro
