#pragma once

#include <QComboBox>

namespace Vantro {

// A drop-down that may be narrower than its choice: the choice then ends in
// "…", its tooltip shows it whole, and assistive technologies read it whole
// (the current text is unchanged).
class ElidingPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingPicker(QWidget* parent = nullptr);

    // What the closed drop-down shows: the current text, or it cut to the field.
    QString shownText() const;
    bool isElided() const { return shownText() != currentText(); }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int fieldWidth() const;
};

} // namespace Vantro
