/*
 * Builds a one-line cell from two labels and registers an accessibility factory, which presents
 * the cell as a single static text whose value is read from the label.
 */
#include "Vantro/Displays/ReadingCell.h"

#include "Vantro/Components/DisplayAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>

namespace Vantro {

namespace {

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* cell = qobject_cast<ReadingCell*>(object);
    // Returning null lets Qt go on to other factories for objects that are not cells.
    if (!cell)
        return nullptr;
    // The title is taken now, the value at each query, so later setValue calls are seen.
    return new DisplayAccessible(cell, {QAccessible::StaticText, cell->title(), [cell] { return cell->value(); }, {}, false});
}

} // namespace

ReadingCell::ReadingCell(const QString& title, const QFont& font, QWidget* parent)
    : QWidget(parent), title_(new Desktop::TintLabel(Desktop::secondaryTint(), this)), value_(new QLabel(this))
{
    // Installed once per process; it answers for every cell.
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(accessibleFactory), true);

    title_->setText(title);
    value_->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (QLabel* label : {static_cast<QLabel*>(title_), value_}) {
        label->setFont(font);
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
}

} // namespace Vantro
