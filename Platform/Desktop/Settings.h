#pragma once

#include <QSettings>

#include <memory>

namespace Desktop::Settings {

// The application's user settings (organisation and application "Sonivet").
// Tests move them with QSettings::setPath before anything opens them.
std::unique_ptr<QSettings> store();

} // namespace Desktop::Settings
