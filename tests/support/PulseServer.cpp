#include "tests/support/PulseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

namespace {

std::string nullSinkArguments(const std::string& name, int rate, int channels, const std::string& description)
{
    // The module's arguments part at spaces, and so do the properties: the
    // argument is in double quotes, the description inside it in single quotes.
    return "sink_name=" + name + " rate=" + std::to_string(rate) + " channels=" + std::to_string(channels)
        + " format=float32le sink_properties=\"device.description='" + description + "'\"";
}

} // namespace

PulseServer& PulseServer::shared()
{
    static PulseServer server;
    return server;
}

PulseServer::PulseServer() : address_("unix:" + (folder_ / "native").string())
{
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "runtime");
    setenv("PULSE_SERVER", address_.c_str(), 1);
    start();
}

PulseServer::~PulseServer()
{
    if (pid_ > 0) {
        if (stopped_)
            ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void PulseServer::start()
{
    // The server gets its own home and runtime folder, so it neither finds nor
    // disturbs the user's server, cookie or configuration. As root it only warns.
    // Its session bus does not exist: on a real one it would claim the bus name
    // org.PulseAudio1 and end when the desktop's server, or another test's, holds it.
    const std::vector<std::string> own = {
        "HOME=" + (folder_ / "home").string(), "XDG_CONFIG_HOME=" + (folder_ / "home").string(),
        "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder_ / "no-bus").string()};
    std::vector<std::string> environment = own;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const auto name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(own.begin(), own.end(), [&](const std::string& o) { return o.rfind(name, 0) == 0; }))
            environment.push_back(entry);
    }

    std::vector<std::string> arguments = {
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no",
        "--high-priority=no", "--log-target=stderr",
        "-L", "module-native-protocol-unix socket=" + (folder_ / "native").string() + " auth-anonymous=1",
        "-L", "module-null-sink " + nullSinkArguments(sink48, 48000, 2, sink48),
        "-L", "module-null-sink " + nullSinkArguments(sink44, 44100, 2, sink44)};

    std::vector<char*> argv, envp;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string log = (folder_ / "pulseaudio.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int spawned = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("pulseaudio could not be started");
    }
    stopped_ = false;

    for (int attempt = 0; attempt < 200; ++attempt) {
        if (run({"pactl", "--server=" + address_, "info"}).exitCode == 0)
            return;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ostringstream text;
    text << std::ifstream(log).rdbuf();
    throw std::runtime_error("pulseaudio did not start:\n" + text.str());
}

std::string PulseServer::pactl(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"pactl", "--server=" + address_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto result = run(command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

int PulseServer::loadNullSink(const std::string& name, int rate, int channels, const std::string& description)
{
    std::string out = pactl({"load-module", "module-null-sink",
                             nullSinkArguments(name, rate, channels, description.empty() ? name : description)});
    return std::atoi(out.c_str());
}

int PulseServer::loadSource(const std::string& name, int channels, const std::string& bus,
                            const std::string& description)
{
    std::vector<std::string> arguments = {
        "load-module", "module-remap-source", "source_name=" + name, "master=" + std::string(sink48) + ".monitor",
        "format=float32le", "channels=" + std::to_string(channels),
        "channel_map=" + std::string(channels == 1 ? "mono" : "front-left,front-right"),
        "source_properties=\"device.bus=" + bus + " device.description='" + description + "'\""};
    return std::atoi(pactl(arguments).c_str());
}

void PulseServer::unloadModule(int module)
{
    pactl({"unload-module", std::to_string(module)});
}

void PulseServer::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    stopped_ = false;
}

void PulseServer::stop()
{
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0)
        return;
    // The signal takes effect when the server next leaves the kernel; until it
    // has stopped it may still answer a request sent after this call, so wait
    // for the kernel to report the stop (or the server's end) to its parent.
    int status = 0;
    if (waitpid(pid_, &status, WUNTRACED) == pid_ && !WIFSTOPPED(status)) {
        pid_ = -1;
        return;
    }
    stopped_ = true;
}

void PulseServer::resume()
{
    if (pid_ > 0 && ::kill(pid_, SIGCONT) == 0)
        stopped_ = false;
}

void PulseServer::restart()
{
    kill();
    start();
}

} // namespace TestSupport
