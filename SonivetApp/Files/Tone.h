#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace SonivetApp {

// The colour roles of the Files views; the concrete colour depends on the
// palette (status colours in their light or dark value, the desktop's accent).
enum class Tone { primary, secondary, pass, fail, caution, accent };

QColor toneColor(Tone tone, const QPalette& palette);

// Draws the widget's text in the tone, resolved against `palette`.
void setTextTone(QWidget* widget, Tone tone, const QPalette& palette);

} // namespace SonivetApp
