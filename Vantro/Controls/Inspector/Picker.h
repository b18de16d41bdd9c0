#pragma once

#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QWidget;

namespace Vantro {

// A setting chosen from a list: its label at the left and a drop-down of
// items, each carrying the whole number it stands for. The drop-down is named
// by the label for assistive technologies. `row`, empty, takes both widgets.
QComboBox* addPicker(QWidget& row, const QString& label, const std::vector<std::pair<QString, int>>& items);

// Selects the item standing for `value`, or none when no item does, without
// reporting the change.
void showPicked(QComboBox& picker, int value);

} // namespace Vantro
