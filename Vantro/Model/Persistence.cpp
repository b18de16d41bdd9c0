/*
 * Derives the paths of Live's list files from one folder name below the user's generic data
 * location.
 */
#include "Vantro/Model/Persistence.h"

#include <QStandardPaths>

namespace Vantro {

namespace {

std::filesystem::path folderFor(const QString& folderName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(base.toStdString()) / folderName.toStdString();
}

} // namespace

// folder must stay declared before the other members, which are initialised from it.
Persistence::Persistence(const QString& folderName)
    : folder(folderFor(folderName)), setups(folder / "setups.json"), references(folder / "references.json"),
      calibration(folder / "calibration.json")
{
}

} // namespace Vantro
