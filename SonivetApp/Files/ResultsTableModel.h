#pragma once

#include "SonivetApp/Files/Cells.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QUuid>

#include <vector>

namespace SonivetApp {

class AppModel;

// The Files list as Qt's table model: one row per file item, in list order,
// rows following the items by id. It keeps only the ids of the rows it has
// announced to the view; every cell is worked out from the Files model when
// it is asked for.
class ResultsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { result, file, integrated, difference, truePeak, range, maxShortTerm, samplePeak, fix, columns };

    // Extra data roles for what the standard roles cannot carry.
    enum Role {
        secondLineRole = Qt::UserRole + 1,  // the File cell's format and duration line
        badgeTextRole,                      // the Fix cell's "Limited …" label
        badgeIconRole,
        revealRole,                         // the fixed copy the Fix cell's button reveals (a file URL)
        revealHelpRole,
    };

    // `look` is the widget whose palette colours the cells.
    ResultsTableModel(AppModel& model, QWidget* look, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QUuid idAt(int row) const { return ids_.at(row); }

    // The cell of one column for one row.
    Cell cell(int row, int column) const;

    // Every cell again, as when the palette changed.
    void refreshAll();

signals:
    // The rows are in step with the Files model's items again.
    void rowsFollowed();

private:
    void followItems();
    // The item shown in this row; none while the row is on its way out.
    const FileItem* itemAt(int row) const;

    AppModel& model_;
    QPointer<QWidget> look_;
    std::vector<QUuid> ids_;
};

} // namespace SonivetApp
