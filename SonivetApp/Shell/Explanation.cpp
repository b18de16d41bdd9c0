/*
 * Makes the small wrapping label that explains a setting; the callout font is derived from the
 * label's own, and the parent widget owns the result.
 */
#include "SonivetApp/Shell/Explanation.h"

#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/TintLabel.h"

namespace SonivetApp {

Desktop::TintLabel* explanationLabel(const QString& words, QWidget* parent)
{
    auto* label = new Desktop::TintLabel(Desktop::secondaryTint(), parent);
    label->setFont(Desktop::textFont(Desktop::TextStyle::callout, label->font()));
    label->setWordWrap(true);
    label->setText(words);
    return label;
}

} // namespace SonivetApp
