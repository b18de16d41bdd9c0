/*
 * Fills lines with items from left to right, starting a new line when the next item would pass the
 * edge. arrange() does this both for heightForWidth(), which only measures, and for setGeometry(),
 * which places, so the two agree on the line breaks. Empty items, such as hidden widgets, take
 * neither width nor spacing. The layout owns its items until takeAt() hands one out.
 */
#include "Vantro/Components/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace Vantro {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as its widest item, one under another.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All in one line.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    // Widths 50 and 30 with a spacing of 6 give 80 + 6 = 86; with nothing shown the spacing counts
    // as 0, not -6.
    return {width + spacing() * std::max(0, shown - 1) + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // An item wider than the whole line is narrowed to it.
    const auto widthOf = [&](const QLayoutItem* item) { return std::min(item->sizeHint().width(), area.width()); };
    int top = area.top();
    for (qsizetype first = 0; first < items_.size();) {
        // The items of this line: at least one, then as many as fit.
        qsizetype end = first;
        int used = 0, height = 0;
        for (; end < items_.size(); ++end) {
            const QLayoutItem* item = items_[end];
            if (item->isEmpty())
                continue;
            // In a width of 100 with spacing 6, items of 40, 50 and 30 reach 40, 96 and 132, so
            // the third begins a new line.
            const int next = used == 0 ? widthOf(item) : used + spacing() + widthOf(item);
            // Breaking only after something was placed lets every pass take at least one item, so
            // the outer loop ends.
            if (used > 0 && next > area.width())
                break;
            used = next;
            height = std::max(height, item->sizeHint().height());
        }
        // Placing waits until the line is complete, since centring needs its full height: an item
        // 20 high in a line of 30 moves down 5.
        if (place) {
            int x = area.left();
            for (qsizetype i = first; i < end; ++i) {
                QLayoutItem* item = items_[i];
                if (item->isEmpty())
                    continue;
                const QSize size(widthOf(item), item->sizeHint().height());
                item->setGeometry(QRect(QPoint(x, top + (height - size.height()) / 2), size));
                x += size.width() + spacing();
            }
        }
        // A line of nothing but empty items adds no height.
        if (used > 0)
            top += height + spacing();
        first = end;
    }
    const QMargins margins = contentsMargins();
    // Each line added a spacing below it, and the last one is taken off: lines of 30 and 20 with
    // spacing 6 give 62 - 6 = 56. With no lines, max keeps the result from going negative.
    return std::max(0, top - area.top() - spacing()) + margins.top() + margins.bottom();
}

} // namespace Vantro
