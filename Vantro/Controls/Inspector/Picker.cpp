#include "Vantro/Controls/Inspector/Picker.h"

#include "Vantro/Controls/LabelledRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Vantro {

QComboBox* addPicker(QWidget& row, const QString& label, const std::vector<std::pair<QString, int>>& items)
{
    auto* picker = new QComboBox(&row);
    picker->setAccessibleName(label);
    for (const auto& [text, value] : items)
        picker->addItem(text, value);
    labelledRow(row, label)->addWidget(picker);
    // Assistive technologies on Linux read a drop-down as its current item and
    // find its name through the label that it is the buddy of.
    row.findChild<QLabel*>()->setBuddy(picker);
    return picker;
}

void showPicked(QComboBox& picker, int value)
{
    const QSignalBlocker quiet(&picker);
    picker.setCurrentIndex(picker.findData(value));
}

} // namespace Vantro
