#pragma once

#include <QSet>
#include <QTableView>
#include <QUuid>

class QMenu;

namespace SonivetApp {

class AppModel;
class ResultsTableModel;

// The list of files in the Files view: nine columns, rows in list order, its
// selection kept in step with the model's selection both ways. The context
// menu fixes, reveals, opens in Live or removes the rows it was opened on,
// from the mouse or the keyboard; a double-click reveals them.
class ResultsTable : public QTableView {
    Q_OBJECT
public:
    explicit ResultsTable(AppModel& model, QWidget* parent = nullptr);

    ResultsTableModel& tableModel() const { return *table_; }

    // The rows a context menu at this point acts on: the clicked row, or the
    // whole selection when the clicked row is part of it; none outside the rows.
    QSet<QUuid> idsAt(const QPoint& viewportPoint) const;

    // The context menu for these rows (the caller owns it).
    QMenu* contextMenu(const QSet<QUuid>& ids);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Selects in the view what the model has selected, without writing back.
    void showModelSelection();
    void writeSelection();
    // The rows of a double-click or a keyboard menu on `index`, as the context menu takes them.
    QSet<QUuid> idsFor(const QModelIndex& index) const;

    AppModel& model_;
    ResultsTableModel* table_;
    bool syncing_ = false;
};

} // namespace SonivetApp
