#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include <QLabel>

#include <optional>

namespace Vantro {

// A small capsule label with an optional symbol before its one line of text:
// filled, white on the tint; outlined, the tint on a faint wash of it. It reads
// as its text unless the caller gives it a longer accessible name.
class Chip : public QLabel {
    Q_OBJECT
public:
    Chip(const QString& text, std::optional<Desktop::Symbol> symbol, Desktop::Tint tint, bool filled,
         QWidget* parent = nullptr);

    void setSymbol(std::optional<Desktop::Symbol> symbol);
    void setTint(Desktop::Tint tint);
    void setFilled(bool filled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeText();

    std::optional<Desktop::Symbol> symbol_;
    Desktop::Tint tint_;
    bool filled_;
};

} // namespace Vantro
