/*
 * Lays out a title over an empty column, which the sheets fill from their own constructors after
 * this one has run.
 */
#include "Vantro/Sheets/SheetFrame.h"

#include "Platform/Desktop/TextStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Vantro {

SheetFrame::SheetFrame(const QString& title, int width, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), content_(new QVBoxLayout)
{
    setFixedWidth(width);
    // `this->` is needed: the local `font` is already in scope in its own initialiser and hides
    // the method.
    QFont font = Desktop::textFont(Desktop::TextStyle::title2, this->font());
    font.setBold(true);
    title_->setFont(font);
    title_->setWordWrap(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);
    stack->addWidget(title_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(14);
    stack->addLayout(content_);
}

} // namespace Vantro
