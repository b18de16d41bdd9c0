#pragma once

#include <QUuid>

#include <string>

namespace SonivetApp {

// The alert the Files view shows. It has no equality: every set of the
// model's alert tells its observers, even with the same texts.
struct AlertInfo {
    QUuid id = QUuid::createUuid();
    std::string title;
    std::string message;
};

} // namespace SonivetApp
