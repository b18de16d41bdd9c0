#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace Desktop {

// A button that reads as a link: its text in the palette's link colour,
// underlined under the pointer, with a focus frame when it has the keyboard.
QAbstractButton* linkButton(const QString& text, QWidget* parent);

} // namespace Desktop
