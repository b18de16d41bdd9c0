#include "Vantro/Components/TintLabel.h"

#include <QPainter>
#include <QStyle>

namespace Vantro {

TintLabel::TintLabel(Tint tint, QWidget* parent) : QLabel(parent), tint_(std::move(tint))
{
    setTextFormat(Qt::PlainText);
}

void TintLabel::setTint(Tint tint)
{
    tint_ = std::move(tint);
    update();
}

void TintLabel::paintEvent(QPaintEvent*)
{
    // The tint goes into a copy of the palette: the widget's own palette keeps
    // the desktop's colours, from which the light or dark value is chosen.
    QPalette tinted = palette();
    tinted.setColor(foregroundRole(), color());
    QPainter painter(this);
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&painter, contentsRect(), flags, tinted, isEnabled(), text(), foregroundRole());
}

} // namespace Vantro
