/*
 * Both actions look up their window when run, not when made, so a stored action follows whichever
 * window is active at that moment.
 */
#include "MacMenuBaseline/CloseWindowAction.h"

#include "MacMenuBaseline/CloseGuard.h"

#include <QApplication>
#include <QWidget>

namespace MacMenuBaseline {

CloseWindowAction CloseWindowAction::keyWindowClose()
{
    return {[] {
        if (QWidget* window = QApplication::activeWindow())
            window->close();
    }};
}

CloseWindowAction CloseWindowAction::guardedClose()
{
    return {[] { CloseGuard::shared().closeFrontWindow(); }};
}

} // namespace MacMenuBaseline
