#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace Vantro {

class LiveController;
class LiveMenus;

// Live's commands in the shell's menu bar: the View group in the shell's View
// menu, where the shell places it, and the "Scope" and "Generator" menus at
// the bar's end. The shell keeps `active` true exactly while its window shows Live.
class LiveCommands : public QObject {
    Q_OBJECT
public:
    // The View group goes into `view` before `viewBefore` (at its end when
    // none). Lives as long as the bar, whose children it and the menus become.
    LiveCommands(LiveController& controller, bool active, QMenuBar& bar, QMenu& view, QAction* viewBefore = nullptr);

    LiveMenus& menus() const { return *menus_; }
    bool active() const;
    void setActive(bool active);

private:
    LiveMenus* menus_;
};

} // namespace Vantro
