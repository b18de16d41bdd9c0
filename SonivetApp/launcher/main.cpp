// The sonivet command. While the user's Sonivet runs, it hands the documents
// over at once, without loading the application's libraries, which would make
// a launch from the file manager take more than twice a plain Qt program's
// start. Otherwise it becomes the application, sonivet-app beside it, under
// the same process id, which decides the one instance for itself. It loads no
// Qt at all: a start that finds nobody running goes on to the application at
// once.

#include "SonivetApp/instance/CommandLine.h"
#include "SonivetApp/instance/InstanceClient.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace SonivetApp;

namespace {

// The user's runtime folder when XDG_RUNTIME_DIR names one as the desktop
// sets it up (a folder of this user's that only they may enter), which is
// then the folder the application takes too. Else none: the application finds
// its folder itself, and any hand-off goes through it.
std::filesystem::path runtimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat facts;
    if (!folder || !*folder || lstat(folder, &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != geteuid() ||
        (facts.st_mode & 0777) != 0700)
        return {};
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's own options are for the application object to take out.
    const bool onlyDocuments = std::none_of(argv + 1, argv + argc, [](const char* a) { return a[0] == '-'; });
    if (const auto folder = runtimeFolder(); onlyDocuments && !folder.empty()) {
        // One attempt: a holder that is still starting is the application's to wait for.
        using InstanceClient::Outcome;
        const Outcome outcome = InstanceClient::handOff(instanceSocket(folder), commandLineDocuments(argc, argv),
                                                        std::chrono::milliseconds(0));
        if (outcome != Outcome::nobodyListens)
            return InstanceClient::exitStatus(outcome);
    }
    const auto application = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sonivet-app";
    execv(application.c_str(), argv);
    std::perror(application.c_str());
    return 1;
}
