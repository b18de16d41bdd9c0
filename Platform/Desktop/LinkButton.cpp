/*
 * Paints a text button by hand, reading hover, press and focus from the widget on each repaint.
 * The class stays private, so callers work through the QAbstractButton interface.
 */
#include "Platform/Desktop/LinkButton.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Desktop {

namespace {

class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint when the pointer enters or leaves; without it the underline could lag
        // behind the pointer.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        // With the text centred, the extra 4 by 2 leaves 2 pixels at each side and 1 above and
        // below, which keeps the focus frame off the letters.
        return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont shown = font();
        shown.setUnderline(underMouse());
        painter.setFont(shown);
        painter.setPen(palette().color(isDown() ? QPalette::LinkVisited : QPalette::Link));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (hasFocus()) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }
};

} // namespace

QAbstractButton* linkButton(const QString& text, QWidget* parent)
{
    return new LinkButton(text, parent);
}

} // namespace Desktop
