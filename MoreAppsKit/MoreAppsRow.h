#pragma once

#include "Platform/Desktop/Symbol.h"

#include <QAbstractButton>

namespace MoreAppsKit {

// A flat row of the list that opens a page: a white symbol on a tile of the
// tint's gradient, the title over an optional detail (plain text, wrapped, no
// line limit), and the sign that the row leaves the application. The whole row
// takes clicks; assistive technologies see one link.
class MoreAppsRow : public QAbstractButton {
    Q_OBJECT
public:
    MoreAppsRow(Desktop::Symbol symbol, const QString& tint, const QString& title, const QString& detail,
                QWidget* parent = nullptr);

    Desktop::Symbol symbol() const { return symbol_; }
    const QString& tint() const { return tint_; }
    const QString& title() const { return title_; }
    const QString& detail() const { return detail_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where the title and the detail go in a row of that width.
    QRect textRect(int width, int height) const;
    int titleHeight(int textWidth) const;
    int detailHeight(int textWidth) const;

    Desktop::Symbol symbol_;
    QString tint_;
    QString title_;
    QString detail_;
    // The focus ring shows only for focus reached from the keyboard.
    bool keyboardFocus_ = false;
};

} // namespace MoreAppsKit
