#pragma once

class QWidget;

namespace Desktop {

// Makes the buttons made in `row` (the segments of a picker) choices that
// assistive technologies press like a click. Qt's own element for a
// checkable button only toggles its check mark, which chooses nothing: the
// pickers act on the click. Call before the buttons are made: Qt settles a
// widget's element as soon as anything about it is announced.
void makeChoiceRow(QWidget& row);

} // namespace Desktop
