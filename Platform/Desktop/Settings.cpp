/*
 * Makes a new QSettings object per call, owned by the caller.
 */
#include "Platform/Desktop/Settings.h"

namespace Desktop::Settings {

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Sonivet", "Sonivet");
}

} // namespace Desktop::Settings
