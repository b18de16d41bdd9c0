#include "tools/sonivet-check/ReportOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace SonivetCheck {

std::vector<SonivetKit::ReportRow> reportRows(const std::vector<Measured>& outcomes)
{
    std::vector<SonivetKit::ReportRow> rows;
    for (const auto& outcome : outcomes) {
        SonivetKit::ReportRow row{outcome.path.filename().string(), outcome.path.parent_path().string(), "",
                                  std::nullopt, outcome.error, std::nullopt};
        if (outcome.measurement) {
            row.format = outcome.measurement->format;
            row.result = outcome.measurement->result;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

std::runtime_error saveFailure(const std::filesystem::path& file, int error)
{
    return std::runtime_error("Couldn\u2019t save the report " + file.string() + " (" + std::strerror(error) + ").");
}

// Creates a fresh hidden temporary file next to `file`, readable like any new
// file (mode 0666 less the umask, which mkstemp's 0600 would not give).
int createTemporary(const std::filesystem::path& file, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden(".");
        hidden += file.filename().string() + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        name = (file.parent_path() / hidden).string();
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

} // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view text)
{
    std::string temporary;
    int fd = createTemporary(file, temporary);
    if (fd < 0)
        throw saveFailure(file, errno);

    int error = 0;
    if (!writeAll(fd, text) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw saveFailure(file, error);
    }
}

void writeReport(std::string_view text, const std::optional<std::filesystem::path>& file)
{
    if (file) {
        writeFileAtomically(*file, text);
        return;
    }
    if (!writeAll(STDOUT_FILENO, text))
        throw std::runtime_error(std::string("Couldn\u2019t write the report (") + std::strerror(errno) + ").");
}

} // namespace SonivetCheck
