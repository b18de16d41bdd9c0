#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SonivetApp::InstanceMessage {

// What a later launch sends the running instance: a 4-byte length of what
// follows, then a 4-byte version and each document's absolute path as a 4-byte
// length and its bytes, all numbers big-endian. Paths travel as bytes, so a
// name that is not UTF-8 arrives as it was given. The answer is one byte.

constexpr std::uint32_t version = 1;
constexpr std::size_t headerSize = 4;
// A longer announcement is dropped before any of it is read.
constexpr std::uint32_t maxLength = 4 * 1024 * 1024;

std::string encode(const std::vector<std::filesystem::path>& paths);

// The length the header at the start of `bytes` announces; none before all of
// the header has arrived.
std::optional<std::uint32_t> announcedLength(std::string_view bytes);

// The paths of a whole message, header included; none when it is malformed:
// another length or version, a path that is empty, relative or holds a NUL,
// or bytes left over.
std::optional<std::vector<std::filesystem::path>> decode(std::string_view message);

} // namespace SonivetApp::InstanceMessage
