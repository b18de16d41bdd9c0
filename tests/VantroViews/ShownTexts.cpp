/*
 * Collects label texts; a label counts as shown even while the widget itself is hidden.
 */
#include "ShownTexts.h"

#include <QLabel>

namespace TestViews {

QStringList shownTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget))
            texts << label->text();
    return texts;
}

} // namespace TestViews
