#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace Desktop {

// A button of a window's toolbar in either mode: its title beside its symbol,
// its help as the tooltip, named for assistive technologies by its title, flat
// until the pointer is over it, and reached with Tab.
QToolButton* toolbarButton(QWidget* parent, const QString& title, const QString& help);

} // namespace Desktop
