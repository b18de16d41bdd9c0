#pragma once

#include <QObject>

class QMenuBar;

namespace Vantro {

class LiveController;
class LiveMenus;

// Live's commands in the shell's menu bar: the View group first in "View"
// (made when the bar has none yet), then the "Scope" and "Generator" menus.
// The shell keeps `active` true exactly while its window shows Live.
class LiveCommands : public QObject {
    Q_OBJECT
public:
    // Lives as long as the bar, whose children it and the menus become.
    LiveCommands(LiveController& controller, bool active, QMenuBar& bar);

    LiveMenus& menus() const { return *menus_; }
    bool active() const;
    void setActive(bool active);

private:
    LiveMenus* menus_;
};

} // namespace Vantro
