#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace Vantro {

class SymbolButton;

// A setting stepped down or up a ladder (time or volts per division): its
// label, two icon-only buttons around the value as the caller formatted it.
// Assistive technologies see one element named by the label and valued by
// the text, whose increase and decrease actions step it; the keyboard reaches
// it as one stop, stepped by the up and down arrows.
class ScaleStepper : public QWidget {
    Q_OBJECT
public:
    explicit ScaleStepper(const QString& label, QWidget* parent = nullptr);

    QString label() const { return label_; }
    QString value() const;
    void setValue(const QString& value);

    SymbolButton* downButton() const { return down_; }
    SymbolButton* upButton() const { return up_; }

    std::function<void()> onDown = [] {};
    std::function<void()> onUp = [] {};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QLabel* value_;
    SymbolButton* down_;
    SymbolButton* up_;
};

} // namespace Vantro
