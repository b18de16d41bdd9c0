#pragma once

#include "SonivetApp/Files/Mode.h"

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace Vantro {
class LiveCommands;
}

namespace SonivetApp {

class AppModel;

// The menu bar of both modes: File, Edit, View, Preset, Live's Scope and
// Generator, Help. It is built once; titles, keys, check marks and enabling
// then follow the Files model and Live at once, so a key obeys what the menu
// shows. A mode's own keys exist only in that mode, and no two enabled items
// ever share a key: Qt fires neither of two. Keys are literal sequences, never
// the desktop's standard keys, whose lists add keys of their own (KDE's full
// screen, Ctrl+Shift+F, is Fix here).
class AppCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's menu bar; lives as long as the window.
    AppCommands(AppModel& model, QMainWindow& window);

    Vantro::LiveCommands& liveCommands() const { return *live_; }

    // Every title, key, check mark and enabling from the models.
    void update();

protected:
    // Keeps "Full Screen"'s check mark on the window's state, however it changed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What an item's key, visibility and enabling depend on.
    struct Rule {
        QKeySequence key = {};
        std::optional<Mode> keyIn = {};     // the only mode the key is attached in; none: both
        std::optional<Mode> shownIn = {};   // the only mode the item shows in; none: both
        std::function<bool()> applies = {}; // enabled while shown and this holds; none: always
    };
    struct Item {
        QAction* action;
        Rule rule;
    };

    QAction* add(QMenu& menu, const QString& title, std::function<void()> act, Rule rule);
    // A divider shown only in this mode.
    void divider(QMenu& menu, Mode shownIn);
    QAction* helpItem(const QString& title, std::function<void()> act);

    // Returns "Quit", its last item.
    QAction* buildFile(QMenu& file);
    void buildPresets(QMenu& preset);

    AppModel& model_;
    QMainWindow& window_;
    std::vector<Item> items_;
    QAction* fix_ = nullptr;
    QActionGroup* presets_ = nullptr;
    QAction* fullScreen_ = nullptr;
    Vantro::LiveCommands* live_ = nullptr;
};

} // namespace SonivetApp
