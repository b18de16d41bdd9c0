#pragma once

#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

class QLabel;
class QLineEdit;

namespace Vantro {

// An exact number typed into a field, with its label and unit. Return or
// leaving the field commits what was typed, clamped into the range; a text
// that is not a finite number snaps back to the value. While the field has
// the focus, a value changed elsewhere leaves the typing alone.
class NumberField : public QWidget {
    Q_OBJECT
public:
    NumberField(const QString& label, const QString& unit, QWidget* parent = nullptr);

    void setRange(double lower, double upper);
    void setValue(double value);
    void setUnit(const QString& unit);

    double value() const { return value_; }
    QLineEdit* field() const { return field_; }

    std::function<void(double)> onChange = [](double) {};

    // The number a typed text stands for: a decimal comma and the readouts'
    // minus sign are taken, spaces and tabs around it trimmed; none unless the
    // whole text reads as one finite number in the C locale.
    static std::optional<double> parse(const QString& text);
    // Up to six significant digits, as printf's "%.6g" in the C locale.
    static QString format(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void showValue();

    QLineEdit* field_;
    QLabel* unit_;
    double lower_ = -std::numeric_limits<double>::infinity();
    double upper_ = std::numeric_limits<double>::infinity();
    double value_ = 0;
};

} // namespace Vantro
