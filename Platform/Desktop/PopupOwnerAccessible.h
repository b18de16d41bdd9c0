#pragma once

class QWidget;

namespace Desktop {

// Makes the popups `owner` opens (a menu or a popover made as its child) its
// children for assistive technologies while they are open. Qt leaves popup
// windows out of the application's tree, so a screen reader walking it finds
// no open menu. A tool button that owns a menu opens it on the press and
// show-menu actions.
void ownPopupsAccessibly(QWidget& owner);

} // namespace Desktop
