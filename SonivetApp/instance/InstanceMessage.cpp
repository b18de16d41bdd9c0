#include "SonivetApp/instance/InstanceMessage.h"

#include <QtEndian>

namespace SonivetApp::InstanceMessage {

namespace {

void append(QByteArray& bytes, std::uint32_t number)
{
    char big[4];
    qToBigEndian(number, big);
    bytes.append(big, 4);
}

// The number at `at`, moving past it; none when fewer than four bytes are left.
std::optional<std::uint32_t> take(QByteArrayView bytes, qsizetype& at)
{
    if (bytes.size() - at < 4)
        return std::nullopt;
    const auto number = qFromBigEndian<std::uint32_t>(bytes.data() + at);
    at += 4;
    return number;
}

} // namespace

QByteArray encode(const std::vector<std::filesystem::path>& paths)
{
    QByteArray body;
    append(body, version);
    for (const auto& path : paths) {
        const std::string& bytes = path.native();
        append(body, std::uint32_t(bytes.size()));
        body.append(bytes.data(), qsizetype(bytes.size()));
    }
    QByteArray message;
    append(message, std::uint32_t(body.size()));
    return message + body;
}

std::optional<std::uint32_t> announcedLength(QByteArrayView bytes)
{
    qsizetype at = 0;
    return take(bytes, at);
}

std::optional<std::vector<std::filesystem::path>> decode(QByteArrayView message)
{
    qsizetype at = 0;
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
        const QByteArrayView bytes = message.sliced(at, *size);
        if (bytes.front() != '/' || bytes.contains('\0'))
            return std::nullopt;
        paths.emplace_back(std::string(bytes.data(), bytes.size()));
        at += *size;
    }
    return paths;
}

} // namespace SonivetApp::InstanceMessage
