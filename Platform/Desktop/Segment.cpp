/*
 * Paints a tool button through the current style, using the highlight colours while it is checked.
 */
#include "Platform/Desktop/Segment.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace Desktop {

void Segment::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (isChecked()) {
        // This changes the option's copy of the palette; the widget's own stays as it is.
        option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace Desktop
