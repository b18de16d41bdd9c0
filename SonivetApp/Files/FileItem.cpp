/*
 * Builds a new list row with a fresh id, no format and no fix.
 */
#include "SonivetApp/Files/FileItem.h"

namespace SonivetApp {

FileItem FileItem::waitingFor(const std::filesystem::path& url)
{
    return FileItem{QUuid::createUuid(), url, "", Reading::Waiting{}, std::nullopt, std::nullopt};
}

} // namespace SonivetApp
