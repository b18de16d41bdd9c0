/*
 * Installs the layout on `group`, which owns it and must not have one yet.
 */
#include "Vantro/Components/GroupStack.h"

#include <QVBoxLayout>

namespace Vantro {

QVBoxLayout* groupStack(QWidget* group)
{
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    return stack;
}

} // namespace Vantro
