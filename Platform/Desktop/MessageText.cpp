#include "Platform/Desktop/MessageText.h"

#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace Desktop {

void setMessage(QMessageBox& box, const QString& message)
{
    box.setInformativeText(message);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        // The informative label reads markup unless told otherwise; messages
        // carry file names and error sentences.
        informative->setTextFormat(Qt::PlainText);
        const QFontMetrics metrics(informative->font());
        informative->setMinimumWidth(std::min(metrics.horizontalAdvance(message), 50 * metrics.averageCharWidth()));
    }
}

} // namespace Desktop
