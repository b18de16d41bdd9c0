#include "Vantro/Components/Picker.h"

#include "Vantro/Components/ElidingPicker.h"
#include "Vantro/Components/LabelledRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Vantro {

QComboBox* addPicker(QWidget& row, const QString& label, const PickerItems& items)
{
    auto* picker = new ElidingPicker(&row);
    picker->setAccessibleName(label);
    setPicks(*picker, items);
    labelledRow(row, label)->addWidget(picker);
    // Assistive technologies on Linux read a drop-down as its current item and
    // find its name through the label that it is the buddy of.
    row.findChild<QLabel*>()->setBuddy(picker);
    return picker;
}

void setPicks(QComboBox& picker, const PickerItems& items)
{
    // Removing or adding items moves the selection and reports it.
    const QSignalBlocker quiet(&picker);
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        const auto& [text, value] = items[std::size_t(i)];
        if (i >= picker.count())
            picker.addItem(text, value);
        else if (picker.itemText(i) != text || picker.itemData(i) != value) {
            picker.setItemText(i, text);
            picker.setItemData(i, value);
        }
    }
    while (picker.count() > count)
        picker.removeItem(picker.count() - 1);
}

void showPicked(QComboBox& picker, int value)
{
    const QSignalBlocker quiet(&picker);
    picker.setCurrentIndex(picker.findData(value));
}

} // namespace Vantro
