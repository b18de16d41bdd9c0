#include "SonivetApp/Files/Tone.h"

#include "SonivetApp/Files/Theme.h"

#include "Platform/Desktop/AdaptiveColor.h"

#include <QWidget>

namespace SonivetApp {

QColor toneColor(Tone tone, const QPalette& palette)
{
    switch (tone) {
    case Tone::primary: return palette.color(QPalette::WindowText);
    case Tone::secondary: return Desktop::secondaryTextColor(palette);
    case Tone::pass: return Theme::pass().in(palette);
    case Tone::fail: return Theme::fail().in(palette);
    case Tone::caution: return Theme::caution().in(palette);
    case Tone::accent: return palette.color(QPalette::Highlight);
    }
    return {};
}

void setTextTone(QWidget* widget, Tone tone, const QPalette& palette)
{
    QPalette own = widget->palette();
    own.setColor(QPalette::WindowText, toneColor(tone, palette));
    own.setColor(QPalette::Text, toneColor(tone, palette));
    widget->setPalette(own);
}

} // namespace SonivetApp
