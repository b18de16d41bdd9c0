#include "Platform/AudioFile/ChunkReader.h"

#include <cstring>

namespace AudioFile {

ChunkReader::ChunkReader(const std::filesystem::path& path) : in_(path, std::ios::binary)
{
    in_.seekg(0, std::ios::end);
    const auto end = in_.tellg();
    fileSize_ = end > 0 ? std::uint64_t(end) : 0;
}

bool ChunkReader::read(std::uint64_t offset, unsigned char* bytes, std::size_t count)
{
    if (offset > fileSize_ || count > fileSize_ - offset)
        return false;
    in_.clear();
    in_.seekg(std::streamoff(offset));
    return bool(in_.read(reinterpret_cast<char*>(bytes), std::streamsize(count)));
}

std::optional<std::uint64_t> ChunkReader::number(std::uint64_t offset, int bytes, bool bigEndian)
{
    unsigned char raw[8];
    if (!read(offset, raw, std::size_t(bytes)))
        return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(raw[bigEndian ? bytes - 1 - i : i]) << (8 * i);
    return value;
}

std::optional<Chunk> ChunkReader::find(std::uint64_t offset, const ChunkLayout& layout, const char* id)
{
    for (;;) {
        unsigned char name[4];
        const auto size = number(offset + 4, layout.sizeBytes, layout.bigEndian);
        if (!size || !read(offset, name, 4))
            return std::nullopt;
        const Chunk chunk{offset + 4 + std::uint64_t(layout.sizeBytes), *size};
        if (std::memcmp(name, id, 4) == 0)
            return chunk;
        if (chunk.size >= fileSize_ - chunk.body)
            return std::nullopt;
        offset = chunk.body + chunk.size + (layout.padded ? chunk.size % 2 : 0);
    }
}

} // namespace AudioFile
