#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QUrl;

namespace MacMenuBaseline {

// The Help menu's first item: "<appName> Help", with its key and what it does.
struct MenuHelp {
    QString appName;
    QKeySequence shortcut;  // empty: no key
    std::function<void()> action;

    // An item without a key that opens the address in the user's browser.
    static MenuHelp url(const QUrl& url, const QString& appName);
};

} // namespace MacMenuBaseline
