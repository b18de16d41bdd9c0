#include "SonivetApp/Settings.h"

namespace SonivetApp::Settings {

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Sonivet", "Sonivet");
}

} // namespace SonivetApp::Settings
