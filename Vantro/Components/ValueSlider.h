#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

namespace Vantro {

// A setting on a slider, with its label and the value as the caller formatted
// it above. The slider holds integers: positions are the steps of the range,
// or a fixed number of them when the value is continuous.
class ValueSlider : public QWidget {
    Q_OBJECT
public:
    explicit ValueSlider(const QString& label, QWidget* parent = nullptr);

    // Bounds and step (none: continuous); the value is kept where it was.
    void setRange(double lower, double upper, std::optional<double> step);
    void setValue(double value);
    void setText(const QString& text);
    // Moves the slider to the position nearest `value` and reports it, as a drag there would.
    void choose(double value);

    double value() const { return value_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    double step() const { return step_; }
    QString label() const;
    QString text() const;
    QSlider* slider() const { return slider_; }

    std::function<void(double)> onChange = [](double) {};

    // Positions of a continuous slider.
    static constexpr int continuousPositions = 1000;

private:
    int position(double value) const;
    double valueAt(int position) const;
    void showValue();

    QLabel* label_;
    QLabel* text_;
    QSlider* slider_;
    double lower_ = 0;
    double upper_ = 1;
    double step_ = 1.0 / continuousPositions;
    double value_ = 0;
};

} // namespace Vantro
