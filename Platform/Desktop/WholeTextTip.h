#pragma once

#include <QString>

class QEvent;
class QWidget;

namespace Desktop {

// For a widget that cuts its text to "…": answers a tooltip request with the
// whole text when the text is cut and the widget has no tooltip of its own.
// Whether the event was answered.
bool showWholeTextTip(QWidget& widget, QEvent* event, bool cut, const QString& whole);

} // namespace Desktop
