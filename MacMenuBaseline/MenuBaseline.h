#pragma once

#include "MacMenuBaseline/CloseWindowAction.h"
#include "MacMenuBaseline/MenuHelp.h"

#include <QList>

#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace MacMenuBaseline {

// The items a window-based application's own menus lack: "Close Window"
// (Ctrl+W) in the File menu, and a Help menu led by "<application> Help" and
// followed by the host's help items.
class MenuBaseline {
public:
    // The help items go into the Help menu only after a help item.
    MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help = std::nullopt,
                 QList<QAction*> helpItems = {});

    // Puts "Close Window" (Ctrl+W, always enabled) into `file` before `before`
    // (at its end when null). With a help value, leads the bar's "Help" menu
    // (made at the bar's end when the bar has none) with the "%1 Help" item,
    // then the help items in order, ahead of what the menu already holds.
    // Without one, the bar's Help menu is left as it is (none is made). The
    // actions are children of the bar.
    void install(QMenuBar& bar, QMenu& file, QAction* before = nullptr);

    QAction* closeAction() const { return closeAction_; }
    // Null without a help value.
    QAction* helpAction() const { return helpAction_; }

private:
    CloseWindowAction close_;
    std::optional<MenuHelp> help_;
    QList<QAction*> helpItems_;
    QAction* closeAction_ = nullptr;
    QAction* helpAction_ = nullptr;
};

} // namespace MacMenuBaseline
