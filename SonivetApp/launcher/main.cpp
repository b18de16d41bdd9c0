// The sonivet command. While the user's Sonivet runs, it hands the documents
// over at once, without loading the application's 160-odd libraries (FFmpeg
// brings most), which would make a launch from the file manager take more
// than twice a plain Qt program's start. Otherwise it becomes the
// application, sonivet-app beside it, under the same process id, which
// decides the one instance for itself.

#include "SonivetApp/instance/CommandLine.h"
#include "SonivetApp/instance/InstanceClient.h"
#include "SonivetApp/instance/InstanceLock.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace SonivetApp;

int main(int argc, char** argv)
{
    // Qt's own options are for the application object to take out.
    const bool onlyDocuments = std::none_of(argv + 1, argv + argc, [](const char* a) { return a[0] == '-'; });
    const auto folder = InstanceLock::userFolder();
    // Nobody listening is the usual start: it goes on at once, without Qt's
    // application object, which only the hand-off needs.
    if (onlyDocuments && !folder.empty() && InstanceClient::anyoneListens(instanceSocket(folder))) {
        const auto documents = commandLineDocuments(argc, argv);
        QCoreApplication launcher(argc, argv);  // the socket's event dispatcher
        // One attempt: a holder that is still starting is the application's to wait for.
        using InstanceClient::Outcome;
        const Outcome outcome =
            InstanceClient::handOff(instanceSocket(folder), documents, std::chrono::milliseconds(0));
        if (outcome != Outcome::nobodyListens)
            return InstanceClient::exitStatus(outcome);
    }
    const auto application = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sonivet-app";
    execv(application.c_str(), argv);
    std::perror(application.c_str());
    return 1;
}
