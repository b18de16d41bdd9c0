#pragma once

#include <QStringList>

#include <ostream>

class QWidget;

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace TestViews {

// The texts of the labels inside `widget` that it shows, in the order they were made.
QStringList shownTexts(const QWidget& widget);

} // namespace TestViews
