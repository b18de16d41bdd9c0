#pragma once

#include "Platform/Desktop/TintLabel.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace Vantro {

// A titled reading on one line: the title in the secondary style, then the
// value. Assistive technologies meet it as one element, the title its name and
// the value its value.
class ReadingCell : public QWidget {
    Q_OBJECT
public:
    ReadingCell(const QString& title, const QFont& font, QWidget* parent = nullptr);

    QString title() const { return title_->text(); }
    QString value() const { return value_->text(); }
    void setValue(const QString& value) { value_->setText(value); }

private:
    Desktop::TintLabel* title_;
    QLabel* value_;
};

} // namespace Vantro
