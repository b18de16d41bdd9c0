/*
 * The action holds its own copy of the address, so it may outlive the argument.
 */
#include "MacMenuBaseline/MenuHelp.h"

#include <QDesktopServices>
#include <QUrl>

namespace MacMenuBaseline {

MenuHelp MenuHelp::url(const QUrl& url, const QString& appName)
{
    return {appName, QKeySequence(), [url] { QDesktopServices::openUrl(url); }};
}

} // namespace MacMenuBaseline
