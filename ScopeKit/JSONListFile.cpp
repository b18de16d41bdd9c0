#include "ScopeKit/JSONListFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScopeKit::ListFileStorage {

namespace {

// Eight long references at the highest rate come to about 250 MB; anything
// much larger is not ours and is not read into memory.
constexpr qint64 maximumBytes = qint64(512) << 20;

QString filePath(const std::filesystem::path& url)
{
    return QFile::decodeName(QByteArray::fromStdString(url.native()));
}

// Moves the file to target unless something is there; false with the reason in error.
bool moveWithoutReplacing(const std::filesystem::path& url, const std::filesystem::path& target,
                          std::error_code& error)
{
    error.clear();
    if (::renameat2(AT_FDCWD, url.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error.assign(errno, std::generic_category());
        return false;
    }
    // A file system without the no-replace move: a second name, then the first one gone.
    if (::link(url.c_str(), target.c_str()) != 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    if (::unlink(url.c_str()) != 0) {
        error.assign(errno, std::generic_category());
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

} // namespace

bool allFinite(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), allFinite);
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), allFinite);
    }
    return true;
}

bool isFile(const std::filesystem::path& url)
{
    std::error_code error;
    return std::filesystem::is_regular_file(url, error);
}

std::optional<QByteArray> read(const std::filesystem::path& url)
{
    // Only a regular file: a folder, a device or a pipe would fail or never end.
    if (!isFile(url))
        return std::nullopt;
    QFile file(filePath(url));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumBytes)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() > maximumBytes)
        return std::nullopt;
    return data;
}

std::optional<QJsonArray> parseArray(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

QByteArray encode(const QJsonArray& array)
{
    if (!allFinite(array))
        throw ListFileError("A number to be saved is not finite");
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::filesystem::path setAsideName(const std::filesystem::path& url, int number)
{
    std::filesystem::path target = url;
    target.replace_extension(number < 2 ? std::string("damaged.json") : "damaged-" + std::to_string(number) + ".json");
    return target;
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& url, std::error_code& error)
{
    // An older set-aside file holds what an earlier damage left: the move takes
    // the first free name and never replaces one, even one made meanwhile.
    for (int number = 1; number <= maximumSetAside; ++number) {
        const std::filesystem::path target = setAsideName(url, number);
        if (moveWithoutReplacing(url, target, error))
            return target;
        if (error != std::errc::file_exists)
            return std::nullopt;
    }
    return std::nullopt;
}

void writeAtomically(const std::filesystem::path& url, const QByteArray& data)
{
    const QByteArrayView whole(data);
    writeAtomically(url, std::span(&whole, 1));
}

void writeAtomically(const std::filesystem::path& url, std::span<const QByteArrayView> parts)
{
    const std::filesystem::path folder = url.parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error)
        throw ListFileError("Could not create the folder " + folder.string() + ": " + error.message());
    QSaveFile file(filePath(url));
    bool written = file.open(QIODevice::WriteOnly);
    for (const QByteArrayView part : parts)
        written = written && file.write(part.data(), part.size()) == part.size();
    if (!written || !file.commit())
        throw ListFileError("Could not write " + url.string() + ": " + file.errorString().toStdString());
}

std::optional<Stamp> stamp(const std::filesystem::path& url)
{
    struct stat status {};
    if (::stat(url.c_str(), &status) != 0)
        return std::nullopt;
    auto nanoseconds = [](const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return Stamp{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
                 nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

} // namespace ScopeKit::ListFileStorage
