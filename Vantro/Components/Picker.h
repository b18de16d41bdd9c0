#pragma once

#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QWidget;

namespace Vantro {

// A drop-down's items: the text shown and the whole number each stands for.
using PickerItems = std::vector<std::pair<QString, int>>;

// A setting chosen from a list: its label at the left and a drop-down of
// items, each carrying the whole number it stands for. The drop-down is named
// by the label for assistive technologies. `row`, empty, takes both widgets.
QComboBox* addPicker(QWidget& row, const QString& label, const PickerItems& items);

// Makes the drop-down's items `items`, changing only those that differ and
// without reporting the change; the caller shows the selection after.
void setPicks(QComboBox& picker, const PickerItems& items);

// Selects the item standing for `value`, or none when no item does, without
// reporting the change.
void showPicked(QComboBox& picker, int value);

} // namespace Vantro
