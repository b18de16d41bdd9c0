#pragma once

#include <QToolButton>

namespace Desktop {

// A segment of a picker; the chosen one is filled in the highlight colour,
// since a checked tool button is barely darker than the others in a dark theme.
class Segment : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Desktop
