#pragma once

#include "ScopeKit/ScopeSetup.h"
#include "Vantro/Sheets/SheetFrame.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QScrollArea;

namespace Vantro {

class AppModel;
class SetupRow;

// The saved setups, newest first, each to load, rename or delete; an empty
// state when there are none. Rows follow the model's list by id. Renaming and
// deleting ask in a dialog modal to this sheet and keep the sheet open; Load
// and Done close it.
class SetupsSheet : public SheetFrame {
    Q_OBJECT
public:
    SetupsSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent = nullptr);

private:
    void showSetups();
    std::optional<ScopeKit::ScopeSetup> saved(const QUuid& id) const;
    void load(const QUuid& id);
    void askRename(const QUuid& id);
    void rename(const QString& newName);
    void askDelete(const QUuid& id);

    AppModel& model_;
    std::function<void()> dismiss_;
    QWidget* empty_;
    QScrollArea* list_;
    QVBoxLayout* rows_;
    std::vector<SetupRow*> shown_;
    // The setup whose rename alert or delete confirmation is open.
    std::optional<ScopeKit::ScopeSetup> renaming_;
    std::optional<ScopeKit::ScopeSetup> confirmDelete_;
};

} // namespace Vantro
