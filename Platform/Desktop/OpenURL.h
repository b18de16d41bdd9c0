#pragma once

#include <QUrl>

#include <functional>

namespace Desktop {

// Opens a web address in the user's browser. Every address the application
// opens goes through here, so a test can put its own opener in its place.
extern std::function<void(const QUrl&)> openURL;

} // namespace Desktop
