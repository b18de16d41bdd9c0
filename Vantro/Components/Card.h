#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace Vantro {

// A titled box holding one group of controls, washed and bordered in its tint.
// The heading shows the symbol, the title and, at its right end, an accessory
// (a status chip or a switch); the caller fills `content()`.
class Card : public QWidget {
    Q_OBJECT
public:
    Card(const QString& title, Desktop::Symbol symbol, Desktop::Tint tint, QWidget* parent = nullptr);

    // Replaces the accessory at the heading's right end; the card owns it.
    void setAccessory(QWidget* accessory);
    QWidget* accessory() const { return accessory_; }
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop::Tint tint_;
    QHBoxLayout* heading_;
    QVBoxLayout* content_;
    QWidget* accessory_ = nullptr;
};

} // namespace Vantro
