#pragma once

#include "Platform/Desktop/Symbol.h"

#include <QAbstractButton>

namespace Desktop {

// One choice of a sheet as a card that is a button over its whole area: a
// symbol, then a title over a description in the secondary style, on a faint
// rounded fill. It reads as its title, described by its description.
class ChoiceCard : public QAbstractButton {
    Q_OBJECT
public:
    ChoiceCard(Symbol symbol, const QString& title, const QString& description, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Desktop
