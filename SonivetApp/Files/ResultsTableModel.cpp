/*
 * Presents AppModel's items as the table's rows and columns. ids_ holds the row order the view has
 * been told about; followItems brings it in line with the model's list between the begin and end
 * calls Qt requires, so rows stay consistent even while the two differ. Cell contents are not
 * stored: data finds the row's item by id, has cell build its text, colour and symbols from the
 * item, the verdict and the preset, and hands out the part the role asks for.
 */
#include "SonivetApp/Files/ResultsTableModel.h"

#include "SonivetApp/Files/AppModel.h"

#include "Platform/Desktop/PathText.h"

#include "SonivetKit/Fmt.h"

#include <QFont>
#include <QWidget>

#include <algorithm>

using SonivetKit::Verdict;

namespace SonivetApp {
namespace {

std::vector<QUuid> idsOf(const std::vector<FileItem>& items)
{
    std::vector<QUuid> ids;
    ids.reserve(items.size());
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace

ResultsTableModel::ResultsTableModel(AppModel& model, QWidget* look, QObject* parent)
    : QAbstractTableModel(parent), model_(model), look_(look), ids_(idsOf(model.items()))
{
    connect(&model_, &AppModel::itemsChanged, this, &ResultsTableModel::followItems);
    // Verdicts, previews and fix states all depend on the preset.
    connect(&model_, &AppModel::specIDChanged, this, &ResultsTableModel::refreshAll);
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Column::columns;
}

void ResultsTableModel::refreshAll()
{
    if (!ids_.empty())
        emit dataChanged(index(0, 0), index(int(ids_.size()) - 1, Column::columns - 1));
}

// Removed rows go one by one, new rows at the end are inserted; anything else
// (a reordering) resets the table. The view's selection is put back from the
// Files model by whoever listens to rowsFollowed.
void ResultsTableModel::followItems()
{
    const std::vector<QUuid> next = idsOf(model_.items());
    const bool rowsChanged = next != ids_;
    if (rowsChanged) {
        // Going from the bottom up keeps the rows still to be visited at their numbers. For A B C
        // D becoming A C D E, row 1 is removed here, A C D matches the start of the new list, and
        // E is inserted as row 3.
        for (int row = int(ids_.size()) - 1; row >= 0; --row) {
            if (std::ranges::find(next, ids_[row]) != next.end())
                continue;
            beginRemoveRows({}, row, row);
            ids_.erase(ids_.begin() + row);
            endRemoveRows();
        }
        // The survivors must be the start of the new list. A B becoming A X B fails this, as A X
        // differs from A B, so an insertion in the middle resets too. The min keeps the range
        // inside the new list.
        const bool keptInOrder = std::ranges::equal(ids_, std::vector(next.begin(), next.begin() + std::min(next.size(), ids_.size())));
        if (!keptInOrder) {
            beginResetModel();
            ids_ = next;
            endResetModel();
        } else if (next.size() > ids_.size()) {
            beginInsertRows({}, int(ids_.size()), int(next.size()) - 1);
            ids_ = next;
            endInsertRows();
        }
    }
    // Readings and fix states can change while the ids stay the same, so the cells are announced
    // as changed in either case.
    refreshAll();
    if (rowsChanged)
        emit rowsFollowed();
}

// Null means the row is out of range or its item has left the model's list before followItems has
// run. The pointer is borrowed from that list and must not be kept past a change to it.
const FileItem* ResultsTableModel::itemAt(int row) const
{
    if (row < 0 || row >= int(ids_.size()))
        return nullptr;
    const auto& items = model_.items();
    const auto found = std::ranges::find_if(items, [&](const FileItem& item) { return item.id == ids_[row]; });
    return found == items.end() ? nullptr : &*found;
}

Cell ResultsTableModel::cell(int row, int column) const
{
    const FileItem* found = itemAt(row);
    if (!found)
        return {};
    const FileItem& item = *found;
    const std::optional<Verdict> verdict = model_.verdict(item);
    const auto* measured = item.reading.as<FileItem::Reading::Measured>();
    // Picks one figure by pointer to member; it is empty until the file has been measured.
    const auto figure = [&](std::optional<double> SonivetKit::LoudnessResult::*field) {
        return measured ? measured->result.*field : std::nullopt;
    };
    using R = SonivetKit::LoudnessResult;
    switch (column) {
    case Column::result: return statusCell(item, verdict);
    // The last argument is true only when there is a verdict and it failed this check, so it is
    // false for a file without a verdict.
    case Column::integrated: return numberCell(figure(&R::integrated), "LUFS", false, verdict && !verdict->loudnessOK);
    case Column::difference:
        return numberCell(verdict ? verdict->delta : std::nullopt, "LU", true, verdict && !verdict->loudnessOK);
    case Column::truePeak: return numberCell(figure(&R::truePeak), "dBTP", true, verdict && !verdict->peakOK);
    case Column::range: return numberCell(figure(&R::loudnessRange), "LU", false, false);
    case Column::maxShortTerm: return numberCell(figure(&R::maxShortTerm), "LUFS", false, false);
    case Column::samplePeak: return numberCell(figure(&R::samplePeak), "dBFS", true, false);
    case Column::fix: return fixCell(item, model_.specID(), model_.currentPreset(), verdict);
    default: break;
    }
    // The File column: the name, and the format with the duration once measured.
    Cell cell;
    cell.text = item.url.filename().string();
    cell.help = Desktop::pathText(item.url).toStdString();
    cell.accessibility = cell.text;
    return cell;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    const FileItem* found = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!found)
        return {};
    const int row = index.row();
    const int column = index.column();
    const FileItem& item = *found;

    if (column == Column::file && role == secondLineRole) {
        if (item.format.empty())
            return {};
        std::string line = item.format;
        if (const auto* measured = item.reading.as<FileItem::Reading::Measured>())
            line += " · " + SonivetKit::Fmt::duration(measured->result.duration);
        return QString::fromStdString(line);
    }
    if (role == Qt::TextAlignmentRole) {
        // The range test relies on the number columns standing next to each other in the enum,
        // from integrated to samplePeak.
        const bool number = column >= Column::integrated && column <= Column::samplePeak;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }

    const QPalette palette = look_ ? look_->palette() : QPalette();
    // A fresh Cell is built for this one role, and its tint is resolved against the palette of the
    // moment; ResultsTable calls refreshAll when the palette changes.
    const Cell c = cell(row, column);
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(c.text);
    case Qt::ToolTipRole: return c.help.empty() ? QVariant() : QVariant(QString::fromStdString(c.help));
    case Qt::AccessibleTextRole: return QString::fromStdString(c.accessibility);
    // The button is drawn, not a widget: the cell carries its words.
    case Qt::AccessibleDescriptionRole:
        return c.revealAccessibility.empty() ? QVariant() : QVariant(QString::fromStdString(c.revealAccessibility));
    case Qt::ForegroundRole: return QBrush(c.tint(palette));
    case Qt::FontRole: {
        if (!c.semibold)
            return {};
        QFont font = look_ ? look_->font() : QFont();
        font.setWeight(QFont::DemiBold);
        return font;
    }
    case Qt::DecorationRole:
        if (c.progress || c.busy)
            return Desktop::progressIcon(c.progress, c.tint(palette));
        if (c.symbol)
            return Desktop::symbolIcon(*c.symbol, c.tint(palette));
        return {};
    case badgeTextRole: return c.badge ? QVariant(QString::fromStdString(c.badge->text)) : QVariant();
    case badgeIconRole:
        return c.badge ? QVariant(Desktop::symbolIcon(c.badge->symbol, c.badge->tint(palette))) : QVariant();
    // The delegate treats a valid value here as the sign of a finished cell, so it must stay
    // invalid without a copy.
    case revealRole: return c.reveal ? QVariant(Desktop::pathUrl(*c.reveal)) : QVariant();
    case revealHelpRole: return QString::fromStdString(c.revealHelp);
    default: return {};
    }
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // One title for each column, in column order: the check below bounds the index by
    // Column::columns, not by the length of this array.
    static const char* const titles[] = {"Result",   "File",           "Integrated",  "Difference", "True peak",
                                         "Range",    "Max short-term", "Sample peak", "Fix"};
    if (orientation != Qt::Horizontal || section < 0 || section >= Column::columns)
        return {};
    // The whole title is the tooltip too: a narrow column cuts it to "…".
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return tr(titles[section]);
    if (role == Qt::TextAlignmentRole) {
        const bool number = section >= Column::integrated && section <= Column::samplePeak;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

} // namespace SonivetApp
