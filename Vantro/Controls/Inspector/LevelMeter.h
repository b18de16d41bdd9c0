#pragma once

#include "Platform/Desktop/Tint.h"

#include <QWidget>

#include <limits>

namespace Vantro {

// A channel's input peak level: a bar empty at −60 dBFS and full at 0 dBFS, the
// level as text and, while the channel clips, a red "CLIP" mark. Painted in one
// piece and read out as one element.
class LevelMeter : public QWidget {
    Q_OBJECT
public:
    // `tint` colours the bar while the channel does not clip.
    explicit LevelMeter(Desktop::Tint tint, QWidget* parent = nullptr);

    void setLevel(double dBFS);
    void setClipping(bool clipping);
    void setTint(Desktop::Tint tint);

    double level() const { return level_; }
    bool clipping() const { return clipping_; }
    // The level as shown: "—" for a level that is not a number.
    QString levelText() const;
    // What assistive technologies read as the meter's value.
    QString accessibleValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = -std::numeric_limits<double>::infinity();
    bool clipping_ = false;
    Desktop::Tint tint_;
};

} // namespace Vantro
