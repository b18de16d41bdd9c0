#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h> // environ

#include <string>
#include <vector>

namespace Bench {

// What a started program's standard output or error is given: a descriptor of
// ours, or one of these.
constexpr int nowhere = -1;   // /dev/null
constexpr int inherited = -2; // ours, as it is

// Starts the program at arguments[0]; its process id, or 0 when it could not start.
inline pid_t spawn(const std::vector<std::string>& arguments, int output, int error)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [stream, to] : {std::pair{1, output}, std::pair{2, error}}) {
        if (to == nowhere)
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
        else if (to != inherited)
            posix_spawn_file_actions_adddup2(&actions, to, stream);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace Bench
