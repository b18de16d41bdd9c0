#pragma once

#include <QString>
#include <QUrl>

namespace SonivetApp {

// The product's web page: the Help menu's "Sonivet on the Web" and the help
// window's link to the online help.
const QUrl& productPageURL();

// What the product measures and what it is not, after the product's name: the
// About credits and the settings window's Privacy tab.
const QString& measuringDisclaimer();

} // namespace SonivetApp
