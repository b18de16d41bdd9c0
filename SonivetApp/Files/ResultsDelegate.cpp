/*
 * Draws the File cell and the finished Fix cell by hand and leaves the other cells to Qt. The
 * button in a finished Fix cell is not a widget: paintDone draws it, editorEvent turns a click on
 * it into revealRequested and helpEvent shows its tooltip, and the three agree on its place
 * because they all ask revealButtonRect. What to draw comes from the roles of ResultsTableModel,
 * and sizeHint reserves the height that the two lines of paintFile need.
 */
#include "SonivetApp/Files/ResultsDelegate.h"

#include "SonivetApp/Files/ResultsTableModel.h"
#include "Platform/Desktop/Symbol.h"
#include "Platform/Desktop/TextStyle.h"
#include "Platform/Desktop/Tint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace SonivetApp {
namespace {

QFont captionFont(const QFont& base)
{
    return Desktop::textFont(Desktop::TextStyle::caption, base);
}

constexpr int margin = 6;
constexpr int revealSide = 18;

// A valid revealRole value marks the cell as finished; the model returns one when the cell has a
// copy to show.
bool isDone(const QModelIndex& index)
{
    return index.column() == ResultsTableModel::fix && index.data(ResultsTableModel::revealRole).isValid();
}

QColor textColor(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (option.state & QStyle::State_Selected)
        return option.palette.color(QPalette::HighlightedText);
    const QVariant brush = index.data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : option.palette.color(QPalette::Text);
}

QColor secondaryColor(const QStyleOptionViewItem& option)
{
    return option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                 : Desktop::secondaryTint()(option.palette);
}

// Draws the style's item panel alone, without text, so that the callers can put their own on top.
void paintBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QStyleOptionViewItem background = option;
    background.index = index;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
}

} // namespace

QRect ResultsDelegate::revealButtonRect(const QRect& cell)
{
    // QRect::right() is the last pixel inside, hence the + 1. In a cell at 0,0 of 100 by 40, x is
    // 99 - 6 - 18 + 1 = 76, so the button covers 76 to 93 and leaves 6 pixels free; y is 19 - 9 =
    // 10.
    return QRect(cell.right() - margin - revealSide + 1, cell.center().y() - revealSide / 2, revealSide, revealSide);
}

void ResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == ResultsTableModel::file)
        paintFile(painter, option, index);
    else if (isDone(index))
        paintDone(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void ResultsDelegate::paintFile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    paintBackground(painter, opt, index);

    const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString second = index.data(ResultsTableModel::secondLineRole).toString();
    const QFontMetrics nameMetrics(opt.font);
    const QFont caption = captionFont(opt.font);
    const QFontMetrics captionMetrics(caption);

    // The lines are centred as one block: a 17 pixel name and a 14 pixel caption make 32, which
    // starts 4 pixels down in a 40 pixel row. Without a second line the name is centred alone.
    const int height = nameMetrics.height() + (second.isEmpty() ? 0 : 1 + captionMetrics.height());
    int top = area.top() + (area.height() - height) / 2;
    painter->save();
    painter->setPen(textColor(opt, index));
    painter->setFont(opt.font);
    painter->drawText(QRect(area.left(), top, area.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(name, Qt::ElideMiddle, area.width()));
    if (!second.isEmpty()) {
        top += nameMetrics.height() + 1;
        painter->setFont(caption);
        painter->setPen(secondaryColor(opt));
        painter->drawText(QRect(area.left(), top, area.width(), captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(second, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

void ResultsDelegate::paintDone(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintBackground(painter, option, index);
    const QRect button = revealButtonRect(option.rect);
    // The cell is filled from the right: button, badge, then the reading, with right marking the
    // edge still free.
    int right = button.left() - margin;

    painter->save();
    const QString badge = index.data(ResultsTableModel::badgeTextRole).toString();
    if (!badge.isEmpty()) {
        const QFont caption = captionFont(option.font);
        const QFontMetrics metrics(caption);
        const int iconSide = metrics.height() - 2;
        // With a free edge at 170, a 14 pixel caption line and 40 pixel text, the badge is 12 + 3
        // + 40 = 55 wide, starts at 115 and leaves the reading up to 109.
        const int width = iconSide + 3 + metrics.horizontalAdvance(badge);
        const int left = right - width;
        const QIcon icon = index.data(ResultsTableModel::badgeIconRole).value<QIcon>();
        icon.paint(painter, QRect(left, option.rect.center().y() - iconSide / 2, iconSide, iconSide));
        painter->setFont(caption);
        painter->setPen(secondaryColor(option));
        painter->drawText(QRect(left + iconSide + 3, option.rect.top(), width - iconSide - 3, option.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, badge);
        right = left - margin;
    }
    const QColor buttonColor =
        option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                              : option.palette.color(QPalette::ButtonText);
    Desktop::paintSymbol(*painter, button.adjusted(2, 2, -2, -2), Desktop::Symbol::magnifyingglass, buttonColor);
    painter->restore();

    // The reading itself, with its symbol, in what is left of the cell.
    QStyleOptionViewItem rest = option;
    // The base class paints its own background too, but within this narrowed rectangle, so it
    // cannot cover the badge and button already drawn.
    rest.rect.setRight(right);
    QStyledItemDelegate::paint(painter, rest, index);
}

QSize ResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int twoLines = QFontMetrics(option.font).height() + 1 + QFontMetrics(captionFont(option.font)).height();
    // ResultsTable calls this with an invalid index to set one height for its rows; that works
    // because the two lines are measured from the option's font, not from a cell's text.
    size.setHeight(std::max(size.height(), twoLines + 8));
    return size;
}

bool ResultsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // Views send mouse events here even with edit triggers off. A release outside the drawn
    // button, or of another mouse button, goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && isDone(index)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && revealButtonRect(option.rect).contains(mouse->position().toPoint())) {
            emit revealRequested(index.data(ResultsTableModel::revealRole).toUrl());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ResultsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && isDone(index) && revealButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), index.data(ResultsTableModel::revealHelpRole).toString(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace SonivetApp
