#pragma once

#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/ScopeSetup.h"

#include <QString>

#include <filesystem>

namespace Vantro {

// Live's three list files, in one folder below the user's data folder.
struct Persistence {
    std::filesystem::path folder;
    ScopeKit::JSONListFile<ScopeKit::ScopeSetup> setups;
    // references.json; the references' samples lie in files beside it (ReferenceListFile).
    std::filesystem::path references;
    ScopeKit::JSONListFile<ScopeKit::CalibrationProfile> calibration;

    // folderName below the generic data location, e.g. "Sonivet/Live".
    explicit Persistence(const QString& folderName);
};

} // namespace Vantro
