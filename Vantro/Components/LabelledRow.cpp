/*
 * Installs the row on `owner`, which must not have a layout yet; the stretch after the label
 * pushes controls appended later to the right.
 */
#include "Vantro/Components/LabelledRow.h"

#include "Platform/Desktop/TintLabel.h"

#include <QHBoxLayout>

namespace Vantro {

QHBoxLayout* labelledRow(QWidget& owner, const QString& label)
{
    auto* name = new Desktop::TintLabel(Desktop::secondaryTint(), &owner);
    name->setText(label);
    auto* row = new QHBoxLayout(&owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(name);
    row->addSpacing(4);
    row->addStretch();
    return row;
}

} // namespace Vantro
