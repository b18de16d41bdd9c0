#pragma once

#include <QStyledItemDelegate>
#include <QUrl>

namespace SonivetApp {

// Draws the two cells the standard drawing cannot: the File cell (name over a
// caption line of format and duration) and the done row of the Fix cell
// (reading, limiter label and a button that shows the copy).
class ResultsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the show-copy button of a done Fix cell sits in a cell of this rectangle.
    static QRect revealButtonRect(const QRect& cell);

signals:
    // The show-copy button was clicked; `copy` is the fixed copy's file URL.
    void revealRequested(const QUrl& copy);

private:
    void paintFile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintDone(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace SonivetApp
