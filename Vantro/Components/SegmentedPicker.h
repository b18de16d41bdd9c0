#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

namespace Vantro {

// One of a few choices, shown side by side as exclusive buttons and named for
// assistive technologies by its label. Choosing another segment calls
// `onChoose`; a sync from the model calls setSelected, which reports nothing.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& label, const QStringList& items, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    QToolButton* segment(int index) const { return segments_[std::size_t(index)]; }

    std::function<void(int)> onChoose = [](int) {};

private:
    void showSelected();

    std::vector<QToolButton*> segments_;
    int selected_ = 0;
};

} // namespace Vantro
