#pragma once

#include "Platform/Desktop/Tint.h"

#include <QLabel>

namespace Vantro {

// Plain text the user can select with the mouse and copy, drawn in a tint when
// given one. The tint is resolved from the parent's palette, the desktop's
// colours, and kept as the label's own text colour so that the label draws the
// selection itself; it follows every change of the desktop's palette. Word
// wrapped, it asks for the width of its text on one line and wraps only where
// the layout gives it less.
class SelectableLabel : public QLabel {
    Q_OBJECT
public:
    explicit SelectableLabel(Desktop::Tint tint = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTint();

    Desktop::Tint tint_;
};

} // namespace Vantro
