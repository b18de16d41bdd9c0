#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace SonivetApp {

// The Edit menu's text items, Undo, Redo, Cut, Copy, Paste and Select All:
// they act on the window's focused text field, and Select All also on a
// focused list that selects many rows (the results table). With neither
// focused they are disabled. Their enabling follows the focus, the field's
// text and selection and the clipboard at once, so a key obeys the menu.
class EditCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to `edit`; lives as long as the window.
    EditCommands(QMenu& edit, QWidget& window);

    void update();

private:
    QAction* add(const QString& title, const QKeySequence& key, std::function<void(QLineEdit&)> act);
    // Watches the window's focused field, if it is one.
    void follow();

    QWidget& window_;
    QPointer<QLineEdit> field_;
    QAction* undo_;
    QAction* redo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* selectAll_;
};

} // namespace SonivetApp
