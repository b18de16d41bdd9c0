/*
 * Builds the message of a failed audio step from its name and status, adding the status as text
 * when its four bytes spell a code.
 */
#include "Vantro/Audio/CoreAudioError.h"

#include <charconv>

namespace Vantro {

namespace {

bool isCodeCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

// " ‘abcd’" when the status's four bytes, most significant first, spell a code.
std::string codePart(std::int32_t status)
{
    // As an example, 0x75736220 spells "usb ", while a small error number has a zero top byte and
    // adds nothing.
    auto bits = std::uint32_t(status);
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto c = static_cast<unsigned char>((bits >> shift) & 0xff);
        if (!isCodeCharacter(c))
            return {};
        code += char(c);
    }
    return " \u2018" + code + "\u2019";
}

} // namespace

// The base is initialised before step_, so the message reads step before it is moved from.
CoreAudioError::CoreAudioError(std::string step, std::int32_t status)
    : std::runtime_error(errorDescription(step, status)), step_(std::move(step)), status_(status)
{
}

std::string CoreAudioError::errorDescription(const std::string& step, std::int32_t status)
{
    char number[16];
    auto end = std::to_chars(number, number + sizeof number, status).ptr;
    return step + " failed (error " + std::string(number, end) + codePart(status) + ").";
}

} // namespace Vantro
