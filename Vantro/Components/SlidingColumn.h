#pragma once

#include <QPropertyAnimation>
#include <QWidget>

namespace Vantro {

// A column at the trailing edge of a row that slides in and out: its width runs
// between 0 and its content's width while the content stays pinned to the
// column's leading edge, so the content moves in from the edge instead of being
// squeezed. It moves at once when the desktop's interface effects are off, and
// is hidden while fully out, so nothing in it takes the focus or keeps working.
class SlidingColumn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int shownWidth READ shownWidth WRITE setShownWidth)
public:
    SlidingColumn(QWidget* content, int width, bool shown, QWidget* parent = nullptr);

    bool shown() const { return shown_; }
    void setShown(bool shown);

    int shownWidth() const { return width(); }
    void setShownWidth(int width);

    const QPropertyAnimation& animation() const { return animation_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    int fullWidth_;
    bool shown_;
    QPropertyAnimation animation_{this, "shownWidth"};
};

} // namespace Vantro
