/*
 * Defines the replaceable opener; by default it hands addresses to QDesktopServices.
 */
#include "Platform/Desktop/OpenURL.h"

#include <QDesktopServices>

namespace Desktop {

std::function<void(const QUrl&)> openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };

} // namespace Desktop
