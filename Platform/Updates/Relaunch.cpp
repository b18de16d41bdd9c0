/*
 * Keeps the requested program from the quit request until the event loop is over, then becomes
 * that program.
 */
#include "Platform/Updates/Relaunch.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Updates {

namespace {
std::filesystem::path& requested()
{
    // Stays empty until a relaunch is requested.
    static std::filesystem::path program;
    return program;
}
}

void relaunchAfterQuit(const std::filesystem::path& program)
{
    requested() = program;
    QCoreApplication::quit();
}

void relaunchIfInstalled()
{
    if (requested().empty())
        return;
    const std::string program = requested().string();
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    // Returns only on failure, so the message needs no test before it.
    execv(program.c_str(), arguments);
    std::fprintf(stderr, "sonivet: could not start the installed update %s: %s\n", program.c_str(), std::strerror(errno));
}

} // namespace Updates
