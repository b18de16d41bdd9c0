/*
 * Sets up labels for sheet text: secondaryParagraph creates a tinted label and passes it through
 * paragraph, which sets its text, format, wrapping and font.
 */
#include "Platform/Desktop/SheetText.h"

#include "Platform/Desktop/Tint.h"
#include "Platform/Desktop/TintLabel.h"

namespace Desktop {

QLabel* paragraph(QLabel* label, const QString& text, std::optional<TextStyle> style)
{
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Without a style the label keeps the font it has.
    if (style)
        label->setFont(textFont(*style, label->font()));
    return label;
}

TintLabel* secondaryParagraph(const QString& text, QWidget* parent, std::optional<TextStyle> style)
{
    auto* label = new TintLabel(secondaryTint(), parent);
    paragraph(label, text, style);
    return label;
}

} // namespace Desktop
