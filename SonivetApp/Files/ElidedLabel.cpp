#include "SonivetApp/Files/ElidedLabel.h"

#include <QResizeEvent>

namespace SonivetApp {

ElidedLabel::ElidedLabel(QWidget* parent) : Desktop::TintLabel(Desktop::secondaryTint(), parent)
{
    // The width comes from the row, never from the text, which would keep
    // a long path from being cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    full_ = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
}

} // namespace SonivetApp
