#pragma once

#include "Vantro/Components/DisplayAccessible.h"

#include <QAccessible>

#include <functional>

class QLabel;
class QWidget;

namespace Vantro {

// A control that steps a value, as assistive technologies see it: one element
// named by its label and valued by the caller's text, whose increase and
// decrease actions run `up` and `down`. A setting with a number gives it and
// takes one set by the assistive technology through `set`.
QAccessibleInterface* stepAccessible(QWidget* widget, QAccessible::Role role, const QString& label,
                                     std::function<QString()> value, std::function<void()> up,
                                     std::function<void()> down,
                                     std::function<DisplayAccessible::Numbers()> numbers = {},
                                     std::function<void(double)> set = {});

// Shows the value text in `shown` and, when it changed, tells assistive
// technologies that `element`'s value did.
void showValueText(QLabel& shown, QWidget& element, const QString& text);

} // namespace Vantro
