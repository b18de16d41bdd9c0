#include "SonivetApp/Shell/Explanation.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Components/TintLabel.h"

namespace SonivetApp {

Vantro::TintLabel* explanationLabel(const QString& words, QWidget* parent)
{
    auto* label = new Vantro::TintLabel(Vantro::secondaryTint(), parent);
    label->setFont(Desktop::textFont(Desktop::TextStyle::callout, label->font()));
    label->setWordWrap(true);
    label->setText(words);
    return label;
}

} // namespace SonivetApp
