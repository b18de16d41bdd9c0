#pragma once

#include <QWidget>

namespace Vantro {

// The progress row of a sheet in steps: a capsule per step, filled in the
// accent colour up to the step shown and faint after it, and "Step n of m" at
// the right. It reads as that one text for accessibility.
class StepHeader : public QWidget {
    Q_OBJECT
public:
    StepHeader(int steps, QWidget* parent = nullptr);

    // The 0-based step shown.
    void setStep(int step);
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int steps_;
    int step_ = 0;
};

} // namespace Vantro
