#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Vantro {

// The common frame of the Live sheets: a bold title over the sheet's items,
// stacked at the leading edge 14 px apart, 22 px of padding, a fixed width and
// a height that follows the content. The sheet adds its items to `content()`.
class SheetFrame : public QWidget {
    Q_OBJECT
public:
    SheetFrame(const QString& title, int width, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QVBoxLayout* content() const { return content_; }

private:
    QLabel* title_;
    QVBoxLayout* content_;
};

} // namespace Vantro
