#include "MacMenuBaseline/MenuBaseline.h"

#include "MacMenuBaseline/Texts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace MacMenuBaseline {

namespace {

// The bar's Help menu, whatever mnemonic its title carries; none when it has none.
QMenu* helpMenu(const QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu(); menu && menu->title().remove(QLatin1Char('&')) == title)
            return menu;
    return nullptr;
}

} // namespace

MenuBaseline::MenuBaseline(CloseWindowAction close, std::optional<MenuHelp> help, QList<QAction*> helpItems)
    : close_(std::move(close)), help_(std::move(help)), helpItems_(std::move(helpItems))
{
}

void MenuBaseline::install(QMenuBar& bar, QMenu& file, QAction* before)
{
    closeAction_ = new QAction(text(QStringLiteral("Close Window")), &bar);
    closeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QObject::connect(closeAction_, &QAction::triggered, closeAction_, [run = close_.run] { run(); });
    file.insertAction(before, closeAction_);
    if (!help_)
        return;

    const QString title = text(QStringLiteral("Help"));
    QMenu* help = helpMenu(bar, title);
    if (!help) {
        help = new QMenu(title, &bar);
        bar.addMenu(help);
    }
    // An "&" in the name is doubled, or the menu would take it for a mnemonic.
    const QString appName = QString(help_->appName).replace(QLatin1Char('&'), QStringLiteral("&&"));
    helpAction_ = new QAction(text(QStringLiteral("%1 Help")).arg(appName), &bar);
    helpAction_->setShortcut(help_->shortcut);
    QObject::connect(helpAction_, &QAction::triggered, helpAction_, [action = help_->action] { action(); });
    // First in the menu, ahead of whatever the host put there already.
    const QList<QAction*> present = help->actions();
    QAction* first = present.isEmpty() ? nullptr : present.first();
    help->insertAction(first, helpAction_);
    help->insertActions(first, helpItems_);
}

} // namespace MacMenuBaseline
