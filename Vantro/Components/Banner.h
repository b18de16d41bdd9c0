#pragma once

#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/Tint.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Vantro {

class SymbolButton;

// A notice: a symbol, a message that may wrap, a small button for each action
// in order and, when it can be dismissed, a close button; bordered in its tint.
class Banner : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> run;
    };

    Banner(Desktop::Symbol symbol, Desktop::Tint tint, QWidget* parent = nullptr);

    void setText(const QString& text);
    // The buttons are kept and retitled where they can be, so focus stays on them.
    void setActions(std::vector<Action> actions);
    // None: no close button.
    void setDismiss(std::function<void()> dismiss);

    QLabel* message() const { return text_; }
    const std::vector<QPushButton*>& actionButtons() const { return buttons_; }
    SymbolButton* dismissButton() const { return dismiss_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop::Tint tint_;
    QLabel* text_;
    SymbolButton* dismiss_;
    QHBoxLayout* row_;
    std::vector<Action> actions_;
    std::vector<QPushButton*> buttons_;
    std::function<void()> onDismiss_;
};

} // namespace Vantro
