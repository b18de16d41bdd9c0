#pragma once

#include <QString>

namespace Vantro::LiveConfiguration {

// Process-wide values the shell gives Live once at start-up, before the
// controller exists: the product name users see (titles, exported file names)
// and the folder below the user's data folder that holds Live's folder.
void configure(const QString& productName, const QString& supportFolderName);
const QString& productName();
const QString& supportFolderName();

} // namespace Vantro::LiveConfiguration
