#pragma once

#include <QBoxLayout>

#include <algorithm>
#include <vector>

namespace Vantro {

// Keeps `shown`, the rows at the head of `layout`, one per element of a list,
// in list order and matched by id: a kept row shows its element in place
// (`show`), a new element gets a row from `make`, and a row whose element went
// is taken out and deleted later, never inside its own click. A row moves only
// when the list's order changed, so focus and typing survive a change.
template<typename Row, typename Element, typename Make, typename Show>
void followById(QBoxLayout& layout, std::vector<Row*>& shown, const std::vector<Element>& elements, Make make,
                Show show)
{
    std::vector<Row*> kept;
    for (Row* row : shown) {
        if (std::ranges::find(elements, row->id(), &Element::id) != elements.end()) {
            kept.push_back(row);
        } else {
            layout.removeWidget(row);
            row->hide();
            row->deleteLater();
        }
    }
    shown.clear();
    for (const Element& element : elements) {
        const auto found = std::ranges::find(kept, element.id, &Row::id);
        Row* row = found != kept.end() ? *found : make(element);
        show(*row, element);
        if (layout.indexOf(row) != int(shown.size())) {
            layout.removeWidget(row);
            layout.insertWidget(int(shown.size()), row);
        }
        shown.push_back(row);
    }
}

} // namespace Vantro
