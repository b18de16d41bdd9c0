/*
 * Paints a label's text itself, in a colour resolved at that moment, cutting it to the width when
 * eliding is on. Painting and the tooltip both rely on the same shortened text, so the tip's
 * condition matches what is drawn. Wrapped text is never cut.
 */
#include "Platform/Desktop/TintLabel.h"

#include "Platform/Desktop/WholeTextTip.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace Desktop {

TintLabel::TintLabel(Tint tint, QWidget* parent) : QLabel(parent), tint_(std::move(tint))
{
    setTextFormat(Qt::PlainText);
}

void TintLabel::setTint(Tint tint)
{
    tint_ = std::move(tint);
    update();
}

void TintLabel::setElides(bool elides)
{
    elides_ = elides;
    // The minimum width depends on this flag, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString TintLabel::shownText() const
{
    if (!elides_ || wordWrap())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TintLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    if (!elides_ || wordWrap())
        return whole;
    const QMargins margins = contentsMargins();
    // Room for the first character and the ellipsis. The smaller width wins below, so a one-letter
    // label doesn't ask for space for an ellipsis it never needs.
    const int least = fontMetrics().horizontalAdvance(text().left(1) + QStringLiteral("…"));
    return {std::min(whole.width(), least + margins.left() + margins.right()), whole.height()};
}

bool TintLabel::event(QEvent* event)
{
    return showWholeTextTip(*this, event, isElided(), text()) || QLabel::event(event);
}

void TintLabel::paintEvent(QPaintEvent*)
{
    // The tint goes into a copy of the palette: the widget's own palette keeps
    // the desktop's colours, from which the light or dark value is chosen.
    QPalette tinted = palette();
    tinted.setColor(foregroundRole(), color());
    QPainter painter(this);
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&painter, contentsRect(), flags, tinted, isEnabled(), shownText(), foregroundRole());
}

} // namespace Desktop
