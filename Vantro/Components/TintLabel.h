#pragma once

#include "Vantro/Components/Tint.h"

#include <QLabel>

namespace Vantro {

// A plain-text label drawn in a tint resolved at paint time.
class TintLabel : public QLabel {
    Q_OBJECT
public:
    explicit TintLabel(Tint tint, QWidget* parent = nullptr);

    void setTint(Tint tint);
    QColor color() const { return tint_(palette()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tint tint_;
};

} // namespace Vantro
