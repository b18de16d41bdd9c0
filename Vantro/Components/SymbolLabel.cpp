/*
 * Sets a symbol beside the first line of a wrapping text. The symbol's box is taller than a line,
 * so the text is pushed down by half the difference.
 */
#include "Vantro/Components/SymbolLabel.h"

#include "Platform/Desktop/SymbolView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace Vantro {

namespace {

// The symbol stands a little taller than a line, centred on the first one.
int symbolSide(const QFont& font)
{
    return qRound(QFontMetrics(font).height() * 1.2);
}

} // namespace

SymbolLabel::SymbolLabel(Desktop::Symbol symbol, Desktop::Tint tint, const QString& text, const QFont& font,
                         QWidget* parent)
    : QWidget(parent), symbol_(new Desktop::SymbolView(symbol, std::move(tint), symbolSide(font), this)),
      text_(new QLabel(text, this))
{
    setFont(font);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setContentsMargins(0, (symbolSide(font) - QFontMetrics(font).height()) / 2, 0, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

} // namespace Vantro
