/*
 * Builds a card as a heading row over a column for the caller's controls, and paints the box
 * behind them. The tint is resolved against the palette at each paint, so the colours follow a
 * palette change. The accessory is the one part that can be exchanged later.
 */
#include "Vantro/Components/Card.h"

#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/SymbolView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Vantro {

Card::Card(const QString& title, Desktop::Symbol symbol, Desktop::Tint tint, QWidget* parent)
    : QWidget(parent), tint_(std::move(tint)), heading_(new QHBoxLayout), content_(new QVBoxLayout)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(Desktop::textFont(Desktop::TextStyle::headline, font()));

    heading_->setSpacing(8);
    // The parameter `tint` was moved from, so the symbol takes the member.
    heading_->addWidget(new Desktop::SymbolView(symbol, tint_, 18, this));
    heading_->addWidget(titleLabel);
    heading_->addSpacing(4);
    // Takes up the spare width, so an accessory appended after it lies at the right end.
    heading_->addStretch();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(10);
    stack->addLayout(heading_);
    // The controls lie as far apart as the heading from them.
    content_->setSpacing(10);
    stack->addLayout(content_);
}

void Card::setAccessory(QWidget* accessory)
{
    // Setting the same accessory again would otherwise delete it and then add the dead widget.
    if (accessory == accessory_)
        return;
    // Deleting a widget also takes it out of the heading; null then leaves the heading without
    // one.
    delete accessory_;
    accessory_ = accessory;
    if (accessory_)
        heading_->addWidget(accessory_);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = tint_(palette());
    QColor wash = color;
    wash.setAlphaF(0.07f);
    QColor border = color;
    border.setAlphaF(0.22f);
    // A 1-pixel line inside the shape: its centre lies half a pixel in.
    painter.setPen(QPen(border, 1));
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace Vantro
