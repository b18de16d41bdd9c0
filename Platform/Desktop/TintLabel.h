#pragma once

#include "Platform/Desktop/Tint.h"

#include <QLabel>

namespace Desktop {

// A plain-text label drawn in a tint resolved at paint time. One that elides
// may be narrower than its text: the text then ends in "…", and its tooltip and
// accessible name (the label's text) stay the whole text.
class TintLabel : public QLabel {
    Q_OBJECT
public:
    explicit TintLabel(Tint tint, QWidget* parent = nullptr);

    void setTint(Tint tint);
    QColor color() const { return tint_(palette()); }

    void setElides(bool elides);
    // What the label shows: its text, or the text cut to its width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Tint tint_;
    bool elides_ = false;
};

} // namespace Desktop
