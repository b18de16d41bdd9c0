#include "tests/support/LockedFolder.h"

#include "tests/support/Process.h"

#include <unistd.h>

namespace TestSupport {

namespace {

constexpr auto writable = std::filesystem::perms::owner_write | std::filesystem::perms::group_write
                        | std::filesystem::perms::others_write;

} // namespace

LockedFolder::LockedFolder(const std::filesystem::path& folder) : folder(folder)
{
    std::filesystem::permissions(folder, writable, std::filesystem::perm_options::remove);
    immutable_ = run({"chattr", "+i", folder.string()}).exitCode == 0;
    locked = immutable_ || geteuid() != 0;
}

LockedFolder::~LockedFolder()
{
    if (immutable_)
        run({"chattr", "-i", folder.string()});
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
}

} // namespace TestSupport
