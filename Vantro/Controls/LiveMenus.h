#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ScopeKit {
struct ScopeSetup;
}

namespace Vantro {

class AppModel;

// Live's menu-bar commands: the "Scope" and "Generator" menus and the group of
// display items at the head of the View menu. Every item reads the model and
// calls it; titles, check marks and enabling follow the model's change signals
// at once. Inactive, every item is disabled and carries no key at all: Qt fires
// neither of two enabled actions sharing a key, and the Files commands use
// some of the same keys.
class LiveMenus : public QObject {
    Q_OBJECT
public:
    // The menus are children of `parent`, the widget that shows them.
    LiveMenus(AppModel& model, bool active, QWidget* parent);

    QMenu* scopeMenu() const { return scope_; }
    QMenu* generatorMenu() const { return generator_; }
    // The View group in order, its dividers included, the one closing it last.
    const QList<QAction*>& viewGroup() const { return view_; }

    bool active() const { return active_; }
    void setActive(bool active);

    // Titles, check marks, enabling and keys from the model and `active`.
    void update();

private:
    struct Item {
        QAction* action;
        QKeySequence key;
        std::function<bool()> applies; // the item's own rule beyond `active`; none: always
    };

    QAction* add(const QString& title, const QKeySequence& key, std::function<void()> act,
                 std::function<bool()> applies = {});
    QAction* divider();
    // One field of the current setup written as one setup change.
    void write(const std::function<void(ScopeKit::ScopeSetup&)>& change);
    void stepTimebase(int rungs);

    AppModel& model_;
    bool active_;
    QMenu* scope_;
    QMenu* generator_;
    QList<QAction*> view_;
    std::vector<Item> items_;
    QAction* runStop_ = nullptr;
    QAction* timeCursors_ = nullptr;
    QAction* levelCursors_ = nullptr;
    QAction* turnGenerator_ = nullptr;
    QAction* controls_ = nullptr;
};

} // namespace Vantro
