/*
 * Routes the Edit menu's items to whichever text field has the window's focus. follow() keeps
 * field_ on that field and moves the signal connections with it, then update() works out which
 * items are enabled. Focus changes and opening the menu go through follow(), while text, selection
 * and clipboard changes go straight to update(). Each item looks at field_ when it is triggered,
 * so it acts on the field focused then.
 */
#include "SonivetApp/Shell/EditCommands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace SonivetApp {

namespace {

// A list of rows that selects more than one at a time.
QAbstractItemView* manyRowList(QWidget* widget)
{
    // The cast gives null for a null widget too, so callers can pass focusWidget() unchecked.
    auto* list = qobject_cast<QAbstractItemView*>(widget);
    if (!list)
        return nullptr;
    const auto mode = list->selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection ? list : nullptr;
}

} // namespace

EditCommands::EditCommands(QMenu& edit, QWidget& window)
    : QObject(&edit), window_(window), undo_(add(tr("Undo"), Qt::CTRL | Qt::Key_Z, [](QLineEdit& f) { f.undo(); })),
      redo_(add(tr("Redo"), Qt::CTRL | Qt::SHIFT | Qt::Key_Z, [](QLineEdit& f) { f.redo(); })),
      cut_(add(tr("Cut"), Qt::CTRL | Qt::Key_X, [](QLineEdit& f) { f.cut(); })),
      copy_(add(tr("Copy"), Qt::CTRL | Qt::Key_C, [](QLineEdit& f) { f.copy(); })),
      paste_(add(tr("Paste"), Qt::CTRL | Qt::Key_V, [](QLineEdit& f) { f.paste(); })),
      selectAll_(add(tr("Select All"), Qt::CTRL | Qt::Key_A, [](QLineEdit& f) { f.selectAll(); }))
{
    for (QAction* item : {undo_, redo_, cut_, copy_, paste_, selectAll_})
        edit.addAction(item);
    // Select All has two handlers. The one from add() serves a field; this one acts only when
    // there is no field, so a single trigger never does both.
    connect(selectAll_, &QAction::triggered, this, [this] {
        if (!field_)
            if (QAbstractItemView* list = manyRowList(window_.focusWidget()))
                list->selectAll();
    });
    // This signal covers the whole application, so follow() ignores its arguments and asks this
    // window for its own focus widget.
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::follow);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::update);
    // A field can take focus while its window is inactive; the menu is then opened with the mouse.
    connect(&edit, &QMenu::aboutToShow, this, &EditCommands::follow);
    follow();
}

QAction* EditCommands::add(const QString& title, const QKeySequence& key, std::function<void(QLineEdit&)> act)
{
    auto* action = new QAction(title, this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, act = std::move(act)] {
        if (field_)
            act(*field_);
    });
    return action;
}

void EditCommands::follow()
{
    // focusWidget() still names the window's last focused child while another window is active, so
    // the items keep their target.
    auto* field = qobject_cast<QLineEdit*>(window_.focusWidget());
    if (field != field_) {
        // Drops all connections from the old field to this object; otherwise typing there would go
        // on triggering updates. A destroyed field reads as null and has already lost its
        // connections.
        if (field_)
            disconnect(field_, nullptr, this, nullptr);
        field_ = field;
        if (field_) {
            // Undo and redo become available only through a change of the text.
            connect(field_, &QLineEdit::textChanged, this, &EditCommands::update);
            connect(field_, &QLineEdit::selectionChanged, this, &EditCommands::update);
        }
    }
    // Runs even when the field is the same, because focus may have moved between a list and some
    // other widget, with field_ null both times.
    update();
}

void EditCommands::update()
{
    const QLineEdit* field = field_;
    const bool writable = field && !field->isReadOnly();
    const bool selected = field && field->hasSelectedText();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // writable is false without a field, so the test also guards the pointer.
    undo_->setEnabled(writable && field->isUndoAvailable());
    redo_->setEnabled(writable && field->isRedoAvailable());
    cut_->setEnabled(writable && selected);
    copy_->setEnabled(selected);
    paste_->setEnabled(writable && clipboard && clipboard->hasText());
    selectAll_->setEnabled(field ? !field->text().isEmpty() : manyRowList(window_.focusWidget()) != nullptr);
}

} // namespace SonivetApp
