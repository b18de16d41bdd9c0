/*
 * Builds a button out of child widgets and paints just the background itself. The constructor sets
 * a symbol beside two stacked texts and makes all three ignore the mouse, so presses land on the
 * button. paintEvent then draws the fill and focus ring, and they end up beneath the children
 * because Qt paints a parent first.
 */
#include "Platform/Desktop/ChoiceCard.h"

#include "Platform/Desktop/SheetText.h"
#include "Platform/Desktop/SymbolView.h"
#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/TintLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Desktop {

namespace {

constexpr int symbolWidth = 40;
constexpr double cornerRadius = 10;
// The fill is the faintest grey at half its strength, at full strength while pressed.
constexpr float fillOpacity = 0.5f;

} // namespace

ChoiceCard::ChoiceCard(Symbol symbol, const QString& title, const QString& description, QWidget* parent)
    : QAbstractButton(parent)
{
    setAccessibleName(title);
    setAccessibleDescription(description);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    const QFont titleFont = textFont(TextStyle::title2, font());
    // The height passed is that of the title2 style, not of the headline style the title below is
    // set in.
    auto* picture = new SymbolView(symbol, primaryTint(), QFontMetrics(titleFont).height(), this);
    // A fixed width keeps the texts starting at the same offset whichever symbol a card has.
    picture->setFixedWidth(symbolWidth);

    QLabel* titleLabel = paragraph(new QLabel(this), title, TextStyle::headline);
    TintLabel* descriptionLabel = secondaryParagraph(description, this, TextStyle::callout);
    // Clicks anywhere on the card reach the button.
    for (QWidget* part : std::initializer_list<QWidget*>{picture, titleLabel, descriptionLabel})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(picture);
    row->addLayout(texts, 1);
}

void ChoiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = quaternaryFill().in(palette());
    // While pressed the factor is 2 * 0.5 = 1, which leaves the wash's own alpha; otherwise the
    // light value's alpha of 20 drops to about 10 of 255.
    fill.setAlphaF(fill.alphaF() * (isDown() ? 2 * fillOpacity : fillOpacity));
    painter.setBrush(fill);
    // The ring shows where the keyboard is, not where the mouse clicked.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    else
        painter.setPen(Qt::NoPen);
    // The ring's pen is 2 wide and centred on the outline, so insetting by 1 on each side keeps
    // its outer half inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
}

} // namespace Desktop
