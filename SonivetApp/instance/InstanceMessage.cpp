#include "SonivetApp/instance/InstanceMessage.h"

namespace SonivetApp::InstanceMessage {

namespace {

void append(std::string& bytes, std::uint32_t number)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char(number >> shift & 0xff));
}

// The number at `at`, moving past it; none when fewer than four bytes are left.
std::optional<std::uint32_t> take(std::string_view bytes, std::size_t& at)
{
    if (bytes.size() - at < 4)
        return std::nullopt;
    std::uint32_t number = 0;
    for (int i = 0; i < 4; ++i)
        number = number << 8 | std::uint8_t(bytes[at + i]);
    at += 4;
    return number;
}

} // namespace

std::string encode(const std::vector<std::filesystem::path>& paths)
{
    std::string body;
    append(body, version);
    for (const auto& path : paths) {
        const std::string& bytes = path.native();
        append(body, std::uint32_t(bytes.size()));
        body += bytes;
    }
    std::string message;
    append(message, std::uint32_t(body.size()));
    return message + body;
}

std::optional<std::uint32_t> announcedLength(std::string_view bytes)
{
    std::size_t at = 0;
    return take(bytes, at);
}

std::optional<std::vector<std::filesystem::path>> decode(std::string_view message)
{
    std::size_t at = 0;
    const auto length = take(message, at);
    if (!length || *length > maxLength || *length != message.size() - headerSize)
        return std::nullopt;
    if (take(message, at) != version)
        return std::nullopt;
    std::vector<std::filesystem::path> paths;
    while (at < message.size()) {
        const auto size = take(message, at);
        if (!size || *size == 0 || *size > message.size() - at)
            return std::nullopt;
        const std::string_view bytes = message.substr(at, *size);
        if (bytes.front() != '/' || bytes.find('\0') != std::string_view::npos)
            return std::nullopt;
        paths.emplace_back(std::string(bytes));
        at += *size;
    }
    return paths;
}

} // namespace SonivetApp::InstanceMessage
