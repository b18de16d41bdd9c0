/*
 * Lays the items out as checkable buttons in an exclusive group and keeps the chosen index in
 * selected_. A click only reports through onChoose; selected_ moves when setSelected is called,
 * and the buttons are then made to match it.
 */
#include "Vantro/Components/SegmentedPicker.h"

#include "Platform/Desktop/Segment.h"

#include "Platform/Desktop/ChoiceAccessible.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace Vantro {

SegmentedPicker::SegmentedPicker(const QString& label, const QStringList& items, QWidget* parent) : QWidget(parent)
{
    Desktop::makeChoiceRow(*this);
    setAccessibleName(label);
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < items.size(); ++index) {
        auto* button = new Desktop::Segment(this);
        button->setText(items[index]);
        button->setAccessibleName(items[index]);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button);
        row->addWidget(button);
        segments_.push_back(button);
        connect(button, &QToolButton::clicked, this, [this, index] {
            // The checked segment can be clicked again and stays checked; that is no new choice.
            if (index == selected_)
                return;
            onChoose(index);
            // The model may have kept its value: show what it holds.
            showSelected();
        });
    }
    // Needs at least one item, since selected_ starts at 0.
    showSelected();
}

void SegmentedPicker::setSelected(int index)
{
    selected_ = index;
    showSelected();
}

void SegmentedPicker::showSelected()
{
    // Checking one button makes the group uncheck the other. If segment 2 is clicked while
    // selected_ stays 0, this checks 0 again and so clears 2.
    QToolButton* button = segments_[std::size_t(selected_)];
    const QSignalBlocker quiet(button);
    button->setChecked(true);
}

} // namespace Vantro
