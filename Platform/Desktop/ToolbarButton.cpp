/*
 * Builds a flat tool button owned by `parent`, its title doubling as the accessible name.
 */
#include "Platform/Desktop/ToolbarButton.h"

#include <QToolButton>

namespace Desktop {

QToolButton* toolbarButton(QWidget* parent, const QString& title, const QString& help)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(help);
    button->setAccessibleName(title);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Focus comes by click as well as by Tab.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace Desktop
