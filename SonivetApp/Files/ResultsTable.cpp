#include "SonivetApp/Files/ResultsTable.h"

#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Files/ResultsDelegate.h"
#include "SonivetApp/Files/ResultsTableModel.h"

#include "Platform/Desktop/PathText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionHeader>

namespace SonivetApp {
namespace {

struct ColumnWidth {
    int min;
    int ideal;
    int max;  // 0: no limit
};

// Minimum, ideal and maximum widths of the nine columns, in order.
constexpr ColumnWidth columnWidths[] = {
    {90, 110, 150}, {160, 280, 0}, {80, 92, 0}, {70, 82, 0}, {76, 88, 0},
    {58, 66, 0},    {80, 96, 0},   {76, 88, 0}, {150, 300, 0},
};

// Column titles that do not fit their column end in "…" instead of being cut
// mid-letter, as larger desktop fonts (the GTK theme's, for one) make some of
// them. Qt's own elide mode of a header is lost on its way to the style's label
// drawing, so the title is shortened here, to the room the style gives it.
class ElidingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, option, this).width();
        // Whole pixels, as the title is drawn: a fraction over still fits.
        if (option->fontMetrics.horizontalAdvance(option->text) > room)
            option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
    }
};

} // namespace

ResultsTable::ResultsTable(AppModel& model, QWidget* parent)
    : QTableView(parent), model_(model), table_(new ResultsTableModel(model, this, this))
{
    auto* titles = new ElidingHeader(Qt::Horizontal, this);
    titles->setSectionsClickable(true);  // as the table's own header
    setHorizontalHeader(titles);
    setModel(table_);
    auto* delegate = new ResultsDelegate(this);
    setItemDelegate(delegate);
    setAccessibleName(tr("Results"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    verticalHeader()->setDefaultSectionSize(delegate->sizeHint(option, QModelIndex()).height());

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(40);
    header->setStretchLastSection(true);
    for (int column = 0; column < ResultsTableModel::columns; ++column)
        header->resizeSection(column, columnWidths[column].ideal);
    connect(header, &QHeaderView::sectionResized, this, [header](int column, int, int size) {
        const ColumnWidth& width = columnWidths[column];
        const int bounded = std::max(width.min, width.max ? std::min(size, width.max) : size);
        if (bounded != size)
            header->resizeSection(column, bounded);
    });

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultsTable::writeSelection);
    connect(&model_, &AppModel::selectionChanged, this, &ResultsTable::showModelSelection);
    connect(table_, &ResultsTableModel::rowsFollowed, this, &ResultsTable::showModelSelection);
    // The rows' primary action comes with a double-click whatever the desktop's
    // click setting, so a single click only ever selects.
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { model_.showInFinder(idsFor(index)); });
    connect(delegate, &ResultsDelegate::revealRequested, this, [this](const QUrl& copy) {
        if (auto path = Desktop::urlPath(copy))
            model_.panels.reveal({std::move(*path)});
    });
    showModelSelection();
}

void ResultsTable::showModelSelection()
{
    const QSet<QUuid>& ids = model_.selection();
    QItemSelection selection;
    for (int row = 0; row < table_->rowCount(); ++row)
        if (ids.contains(table_->idAt(row)))
            selection.select(table_->index(row, 0), table_->index(row, ResultsTableModel::columns - 1));
    syncing_ = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void ResultsTable::writeSelection()
{
    if (syncing_)
        return;
    QSet<QUuid> ids;
    for (const QModelIndex& row : selectionModel()->selectedRows())
        ids.insert(table_->idAt(row.row()));
    model_.setSelection(ids);
}

QSet<QUuid> ResultsTable::idsFor(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QUuid id = table_->idAt(index.row());
    return model_.selection().contains(id) ? model_.selection() : QSet<QUuid>{id};
}

QSet<QUuid> ResultsTable::idsAt(const QPoint& viewportPoint) const
{
    return idsFor(indexAt(viewportPoint));
}

QMenu* ResultsTable::contextMenu(const QSet<QUuid>& ids)
{
    auto* menu = new QMenu(this);
    QAction* fix = menu->addAction(ids.size() < 2 ? tr("Fix This File") : tr("Fix These Files"), this, [this, ids] {
        model_.setSelection(ids);
        model_.fix();
    });
    fix->setEnabled(!ids.isEmpty());
    menu->addAction(tr("Show in File Manager"), this, [this, ids] { model_.showInFinder(ids); })
        ->setEnabled(!ids.isEmpty());
    menu->addAction(tr("Open in Live Scope"), this, [this, ids] { model_.openInLive(ids); })
        ->setEnabled(ids.size() == 1);
    menu->addSeparator();
    menu->addAction(tr("Remove from List"), this, [this, ids] { model_.remove(ids); })->setEnabled(!ids.isEmpty());
    return menu;
}

void ResultsTable::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu acts on the current row and opens over it;
    // from the mouse the event comes through the viewport, in its coordinates.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    QMenu* menu = contextMenu(keyboard ? idsFor(currentIndex()) : idsAt(event->pos()));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(keyboard ? viewport()->mapToGlobal(visualRect(currentIndex()).center()) : event->globalPos());
}

void ResultsTable::keyPressEvent(QKeyEvent* event)
{
    // Qt makes a context menu of the Menu key only; Shift+F10 is the other
    // key for it on the desktop. Its menu is how the keyboard reaches a row's
    // actions, the fixed copy's reveal among them.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&menu);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultsTable::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The status colours have a light and a dark value.
    if (event->type() == QEvent::PaletteChange)
        table_->refreshAll();
}

} // namespace SonivetApp
