#include "Platform/AudioFile/UnfinishedHeader.h"

#include "Platform/AudioFile/ChunkReader.h"

#include <algorithm>
#include <cstring>

namespace AudioFile {

namespace {

HeaderPatch patch(std::uint64_t offset, std::uint64_t value, int bytes, bool bigEndian)
{
    HeaderPatch p{offset, std::vector<unsigned char>(std::size_t(bytes))};
    for (int i = 0; i < bytes; ++i)
        p.bytes[std::size_t(bigEndian ? bytes - 1 - i : i)] = static_cast<unsigned char>(value >> (8 * i));
    return p;
}

// Whether the sizes stayed as a recorder first writes them: a data size of 0
// with audio after it, and a RIFF size that stops before the data too.
bool unfinished(const ChunkReader& file, const Chunk& data, std::uint64_t dataSize, std::uint64_t riffSize)
{
    return dataSize == 0 && data.body < file.fileSize() && riffSize <= data.body - 8;
}

} // namespace

std::vector<HeaderPatch> finishedHeaderSizes(const std::filesystem::path& path)
{
    ChunkReader file(path);
    unsigned char head[12];
    if (!file.read(0, head, sizeof head) || std::memcmp(head + 8, "WAVE", 4) != 0)
        return {};
    const auto is = [&](const char* text) { return std::memcmp(head, text, 4) == 0; };
    const std::uint64_t riffSize = file.fileSize() - 8;

    if (is("RIFF") || is("RIFX")) {
        const ChunkLayout& layout = is("RIFF") ? riff : rifx;
        const auto data = file.find(12, layout, "data");
        const auto stated = file.number(4, 4, layout.bigEndian);
        if (!data || !stated || !unfinished(file, *data, data->size, *stated))
            return {};
        // 32-bit sizes: a longer file is read as far as they reach.
        constexpr std::uint64_t largest = 0xFFFFFFFF;
        return {patch(4, std::min(riffSize, largest), 4, layout.bigEndian),
                patch(data->body - 4, std::min(file.fileSize() - data->body, largest), 4, layout.bigEndian)};
    }
    if (is("RF64")) {
        // The 64-bit sizes are in ds64: the RIFF size, then the data size.
        const auto ds64 = file.find(12, riff, "ds64");
        const auto data = file.find(12, riff, "data");
        if (!ds64 || !data)
            return {};
        const auto stated = file.number(ds64->body, 8, false);
        const auto dataSize = file.number(ds64->body + 8, 8, false);
        if (!stated || !dataSize || !unfinished(file, *data, *dataSize, *stated))
            return {};
        return {patch(ds64->body, riffSize, 8, false), patch(ds64->body + 8, file.fileSize() - data->body, 8, false)};
    }
    return {};
}

} // namespace AudioFile
