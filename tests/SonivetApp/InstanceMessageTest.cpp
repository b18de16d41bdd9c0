/*
 * Pins the byte layout of the message that carries a list of paths, and checks that decode refuses
 * whatever departs from it. The expected bytes are built here by nested helpers instead of by the
 * encoder, so a change of format made on both the encoding and the decoding side still fails.
 */
#include "SonivetApp/instance/InstanceMessage.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <optional>
#include <string>
#include <vector>

using namespace SonivetApp;
using Paths = std::vector<std::filesystem::path>;

namespace {

// Big-endian numbers and raw bytes, spelled out so a case shows its layout.
std::string number(std::uint32_t value)
{
    char big[4];
    qToBigEndian(value, big);
    // The length is given because the bytes have no terminator and may hold zeros: 1 becomes 0, 0,
    // 0, 1.
    return std::string(big, 4);
}

std::string framed(const std::string& body)
{
    return number(std::uint32_t(body.size())) + body;
}

std::string path(const std::string& bytes)
{
    return number(std::uint32_t(bytes.size())) + bytes;
}

TEST(InstanceMessageTest, PathsRoundTripAsTheirBytes)
{
    const std::vector<Paths> cases = {
        {},
        {"/home/ana/caf\xe9.wav"},  // Latin-1, not UTF-8
        {"/a", "/srv/Masters/", "/x/ \n\t.wav", "/m\xc3\xbasica/\xe2\x80\x94.flac"},
    };
    for (const Paths& paths : cases) {
        const std::string message = InstanceMessage::encode(paths);
        EXPECT_EQ(InstanceMessage::announcedLength(message), message.size() - InstanceMessage::headerSize);
        EXPECT_EQ(InstanceMessage::decode(message), paths);
    }
}

TEST(InstanceMessageTest, TheLayoutIsLengthVersionAndSizedPaths)
{
    // The body takes 4 bytes for the version, 4 + 6 for the first path and 4 + 2 for the second,
    // so the leading length is 20; it doesn't count its own 4 bytes.
    const std::string expected = framed(number(1) + path("/a.wav") + path("/b"));
    EXPECT_EQ(InstanceMessage::encode({"/a.wav", "/b"}), expected);
}

TEST(InstanceMessageTest, MalformedMessagesAreRefused)
{
    const std::string v1 = number(1);
    // Built by count, since a plain literal would end at its first NUL and give an empty string.
    const std::string twoZeros(2, '\0');
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Version and "/a" make a body of 10 bytes, so announcing 12 runs past the end, and announcing
    // 4 leaves a path behind what would otherwise be a whole message.
    const std::vector<Case> cases = {
        {"nothing", ""},
        {"a partial header", twoZeros},
        {"no version", framed("")},
        {"another version", framed(number(2) + path("/a"))},
        {"announced longer than sent", number(12) + v1 + path("/a")},
        {"announced shorter than sent", number(4) + v1 + path("/a")},
        {"a partial path size", framed(v1 + twoZeros)},
        {"a path longer than the rest", framed(v1 + number(9) + "/a")},
        {"an empty path", framed(v1 + path(""))},
        {"a relative path", framed(v1 + path("a.wav"))},
        {"a NUL inside a path", framed(v1 + path(std::string("/a\0b", 4)))},
        {"over 4 MiB", framed(v1 + path("/" + std::string(InstanceMessage::maxLength, 'x')))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstanceMessage::decode(c.bytes), std::nullopt) << c.what;
    }
}

TEST(InstanceMessageTest, TheHeaderIsReadOnceWhole)
{
    EXPECT_EQ(InstanceMessage::announcedLength(std::string_view("\0\0\1", 3)), std::nullopt);
    // The bytes read 0x00500000, which is 5 MiB: the announced length is returned as it stands
    // even above the limit that decode enforces.
    EXPECT_EQ(InstanceMessage::announcedLength(std::string_view("\0\x50\0\0", 4)), 5u * 1024 * 1024);
}

} // namespace
