/*
 * Manages the installed versions on disk, where each version has its own folder and a symbolic
 * link names the current one. The object holds only the install folder's path and reads the state
 * back from disk on each call: stageOf() compares the link and a version's build-info.json with a
 * feed item. newDownload() reserves a file for an archive, switchTo() moves the link to a version,
 * and two clearing methods remove leftovers and superseded versions.
 */
#include "Platform/Updates/Installation.h"

#include "Platform/Updates/InUse.h"
#include "Platform/Updates/Sync.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace Updates {

namespace {

// Whether the process that names a link `current.new-<pid>` is still running
// and so may be switching right now. This process's own name is a leftover of
// the program it replaced.
bool switching(const std::string& pid)
{
    const pid_t process = pid_t(std::strtol(pid.c_str(), nullptr, 10));
    // Zero and negative numbers would make kill() address process groups, and text without digits
    // reads as 0. Signal 0 sends nothing and only asks whether the process exists; EPERM means
    // that it does, under another user.
    return process > 0 && process != getpid() && (kill(process, 0) == 0 || errno == EPERM);
}

} // namespace

Installation::Installation(fs::path folder)
    : folder_(std::move(folder))
{
}

std::optional<QString> Installation::versionRunning(const fs::path& applicationFile) const
{
    std::error_code error;
    // Resolving links turns a start through the current link into the real folder:
    // versions/1.4.0/bin/sonivet-app gives "1.4.0".
    const fs::path program = fs::canonical(applicationFile, error);
    const fs::path versions = fs::canonical(this->versions(), error);
    // The sonivet command becomes sonivet-app beside it, which is what then runs.
    const bool ours = program.filename() == "sonivet" || program.filename() == "sonivet-app";
    // `error` tells only of the second canonical() call. If the first fails, `program` is empty
    // and the name test refuses it.
    if (error || !ours || program.parent_path().filename() != "bin"
        || program.parent_path().parent_path().parent_path() != versions)
        return std::nullopt;
    return QString::fromStdString(program.parent_path().parent_path().filename().string());
}

std::optional<QString> Installation::currentVersion() const
{
    std::error_code error;
    // Reads the link's own text without following it, so the version is reported even if its
    // folder is gone. Only the relative form "versions/<version>" that switchTo() writes is
    // recognised.
    const fs::path target = fs::read_symlink(current(), error);
    if (error || target.parent_path() != "versions" || target.filename().empty())
        return std::nullopt;
    return QString::fromStdString(target.filename().string());
}

bool Installation::holds(const QString& version, qint64 build) const
{
    // buildInFolder() gives 0 for a missing or mismatched folder, so `build` must be at least 1,
    // as the feed parser ensures.
    return buildInFolder(versions() / version.toStdString(), version) == build;
}

Stage Installation::stageOf(const Item& item) const
{
    // The version name alone does not settle the stage. With 1.4.0 build 7 on disk and current, an
    // item for 1.4.0 build 8 is still not downloaded.
    if (currentVersion() == item.version && holds(item.version, item.build))
        return Stage::installing;
    return holds(item.version, item.build) ? Stage::downloaded : Stage::notDownloaded;
}

bool Installation::switchTo(const QString& version, QString* why) const
{
    // A fresh link beside `current`, renamed over it: rename() replaces the
    // old link in one step, so a failure anywhere leaves `current` as it was.
    const fs::path fresh = folder_ / ("current.new-" + std::to_string(getpid()));
    const std::string target = "versions/" + version.toStdString();
    // A leftover under this process's number would make symlink() fail with EEXIST.
    unlink(fresh.c_str());
    // The reason is taken from errno before the unlink() below can overwrite it.
    if (symlink(target.c_str(), fresh.c_str()) != 0 || std::rename(fresh.c_str(), current().c_str()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        unlink(fresh.c_str());
        return false;
    }
    // The switch made durable too; it has happened whether or not this succeeds.
    syncFolder(folder_);
    return true;
}

std::optional<fs::path> Installation::newDownload(const QString& version, QString* why) const
{
    for (const fs::path& folder : {versions(), downloads()}) {
        // mkdir() makes one level only, so the folder above must exist; one that is already there
        // is fine.
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
    }
    std::string pattern = (downloads() / (version.toStdString() + "-XXXXXX.tar.xz")).string();
    // mkostemps() replaces the six X in `pattern` with characters that make the name unique and
    // creates the file, so two copies fetching the same version get separate files. The suffix
    // length tells it where the X end.
    const int fd = mkostemps(pattern.data(), int(std::strlen(".tar.xz")), O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    // The empty file stays behind and keeps its name taken.
    close(fd);
    return fs::path(pattern);
}

void Installation::removeLeftovers() const
{
    // Another running copy may be downloading or unpacking: what it claims stays.
    std::error_code error;
    // When the folder cannot be opened, this overload sets `error` and gives an end iterator, so a
    // missing folder just skips the loop.
    for (const auto& entry : fs::directory_iterator(versions(), error))
        if (entry.path().filename().string().starts_with(".incoming-"))
            InUse::removeUnlessClaimed(entry.path());
    for (const auto& entry : fs::directory_iterator(downloads(), error))
        InUse::removeUnlessClaimed(entry.path());
    fs::remove(downloads(), error);  // when empty
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("current.new-") && !switching(name.substr(std::strlen("current.new-"))))
            fs::remove(entry.path(), error);
    }
}

// Keeps the current version and the one with the highest build below it. With current at build 12
// and others at 9, 11 and 14, build 11 stays while 9 and 14 go.
void Installation::removeOldVersions() const
{
    const auto current = currentVersion();
    // With no readable link there is no telling which version is in use, so nothing is removed.
    if (!current)
        return;
    const qint64 currentBuild = buildInFolder(versions() / current->toStdString(), *current);
    std::error_code error;
    fs::path kept;
    qint64 keptBuild = 0;
    std::vector<fs::path> older;
    for (const auto& entry : fs::directory_iterator(versions(), error)) {
        const auto name = QString::fromStdString(entry.path().filename().string());
        // Names with a leading dot are unpacking folders, which removeLeftovers() clears with a
        // check for claims.
        if (name == *current || name.startsWith('.'))
            continue;
        older.push_back(entry.path());
        const qint64 build = buildInFolder(entry.path(), name);
        // Starting from 0 means a folder without a valid build number is never the one kept.
        if (build < currentBuild && build > keptBuild) {
            kept = entry.path();
            keptBuild = build;
        }
    }
    // Removal waits for the end of the scan, since a later entry may replace `kept`.
    for (const auto& path : older)
        if (path != kept)
            fs::remove_all(path, error);
}

qint64 buildInFolder(const fs::path& versionFolder, const QString& version)
{
    std::error_code error;
    const fs::path file = versionFolder / "build-info.json";
    // The status is that of the entry itself, so a symbolic link does not count as a regular file.
    if (!fs::is_regular_file(fs::symlink_status(file, error)))
        return 0;
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly) || in.size() > 4096)
        return 0;
    const QJsonObject info = QJsonDocument::fromJson(in.readAll()).object();
    const double build = info.value("build").toDouble();
    // The recorded version must equal the one asked for, so a renamed folder yields 0. A missing
    // build reads as 0 and a fraction differs from its whole part; both are refused.
    if (info.value("version").toString() != version || build < 1 || build != qint64(build))
        return 0;
    return qint64(build);
}

} // namespace Updates
