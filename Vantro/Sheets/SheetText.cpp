/*
 * Prepares labels for wrapped plain text; the tinted variant creates its label and passes it
 * through the same setup.
 */
#include "Vantro/Sheets/SheetText.h"

#include "Vantro/Components/Tint.h"
#include "Vantro/Components/TintLabel.h"

namespace Vantro {

QLabel* paragraph(QLabel* label, const QString& text, std::optional<Desktop::TextStyle> style)
{
    label->setText(text);
    // Markup in the text shows literally instead of being detected as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (style)
        label->setFont(Desktop::textFont(*style, label->font()));
    return label;
}

TintLabel* secondaryParagraph(const QString& text, QWidget* parent, std::optional<Desktop::TextStyle> style)
{
    auto* label = new TintLabel(secondaryTint(), parent);
    paragraph(label, text, style);
    return label;
}

} // namespace Vantro
