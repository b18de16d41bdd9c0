#include "tools/sonivet-check/GivenPaths.h"

#include "SonivetKit/AudioTypes.h"

namespace SonivetCheck {

namespace fs = std::filesystem;

namespace {

// What is at `path`, or why nothing is: the missing sentence when nothing is
// there, the system's reason when it cannot be looked at.
std::optional<std::string> statusOf(const fs::path& path, fs::file_status& status, const char* missing)
{
    std::error_code error;
    status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return missing;
    if (error)
        return error.message();
    return std::nullopt;
}

} // namespace

std::optional<std::string> pathProblem(const fs::path& path)
{
    fs::file_status status;
    if (auto problem = statusOf(path, status, "no such file or folder"))
        return problem;
    if (!fs::is_directory(status) && !SonivetKit::AudioTypes::isCandidate(path))
        return "not an audio file Sonivet reads";
    return std::nullopt;
}

std::optional<std::string> folderProblem(const fs::path& folder)
{
    fs::file_status status;
    if (auto problem = statusOf(folder, status, "no such folder"))
        return problem;
    if (!fs::is_directory(status))
        return "not a folder";
    return std::nullopt;
}

fs::path wholeFolderPath(const fs::path& folder)
{
    // Links are resolved as the system resolves them, so "link/.." names the
    // folder the copies would really go to.
    std::error_code error;
    fs::path whole = fs::absolute(folder, error);
    if (!error)
        whole = fs::weakly_canonical(whole, error);
    if (error)
        return folder;
    if (!whole.has_filename() && whole.has_relative_path())
        whole = whole.parent_path();
    return whole;
}

} // namespace SonivetCheck
