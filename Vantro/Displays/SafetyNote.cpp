#include "Vantro/Displays/SafetyNote.h"

#include "Vantro/Controls/SymbolView.h"
#include "Vantro/Controls/Theme.h"
#include "Vantro/Controls/TintLabel.h"
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/TextStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Vantro {

namespace {

// A button that reads as a link: its text in the palette's link colour,
// underlined under the pointer, with a focus frame when it has the keyboard.
class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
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

SafetyNote::SafetyNote(AppModel& model, QWidget* parent) : QWidget(parent)
{
    const QFont caption = Desktop::textFont(Desktop::TextStyle::caption, font());
    const QString note =
        tr("Line-level, AC-coupled audio inputs only. Never connect mains, high voltage or anything not made for an "
           "audio input.");
    setAccessibleName(note);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(Desktop::Symbol::boltTrianglebadgeExclamationmarkFill, tint(Theme::orange()),
                                  QFontMetrics(caption).height(), this));
    auto* text = new TintLabel(secondaryTint(), this);
    text->setFont(caption);
    text->setText(note);
    row->addWidget(text);
    auto* why = new LinkButton(tr("Why?"), this);
    why->setFont(caption);
    connect(why, &QAbstractButton::clicked, this, [&model] { model.onHelp(HelpTopic::safety); });
    row->addWidget(why);
    row->addStretch(1);
}

} // namespace Vantro
