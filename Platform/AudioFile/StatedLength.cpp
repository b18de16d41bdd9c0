#include "Platform/AudioFile/StatedLength.h"

#include "Platform/AudioFile/ChunkReader.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace AudioFile {

namespace {

constexpr std::uint64_t openWavSize = 0xFFFFFFFF, openCafSize = ~std::uint64_t(0);

// sox streaming to a pipe states a length of its own in place of an unknown
// one: 0x7FFFF000 bytes of WAV data, or as many whole AIFF frames as fit in
// 0x7F000000 bytes (its SSND chunk adds 8 bytes of offset and block size).
bool soxOpenWavSize(std::uint64_t size) { return size == 0x7FFFF000; }
bool soxOpenSsndSize(std::uint64_t size)
{
    constexpr std::uint64_t bound = 0x7F000000 + 8, largestFrame = 1024;
    return size <= bound && size > bound - largestFrame;
}

// The chunk holding the audio data with the size its header states, or
// nothing for other files and lengths left open.
std::optional<Chunk> statedData(ChunkReader& file)
{
    unsigned char head[12];
    if (!file.read(0, head, sizeof head))
        return std::nullopt;
    const auto is = [&](std::size_t at, const char* text) { return std::memcmp(head + at, text, 4) == 0; };

    if (is(0, "caff")) {
        const auto data = file.find(8, caf, "data");
        return data && data->size != openCafSize ? data : std::nullopt;
    }
    if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) {
        const auto data = file.find(12, iff, "SSND");
        return data && !soxOpenSsndSize(data->size) ? data : std::nullopt;
    }
    if (!is(8, "WAVE"))
        return std::nullopt;
    if (is(0, "RIFF") || is(0, "RIFX")) {
        const auto data = file.find(12, is(0, "RIFF") ? riff : rifx, "data");
        return data && data->size != openWavSize && !soxOpenWavSize(data->size) ? data : std::nullopt;
    }
    if (is(0, "RF64")) {
        // The data chunk's own size is 0xFFFFFFFF; the real one is in ds64,
        // after the 64-bit RIFF size.
        auto data = file.find(12, riff, "data");
        const auto ds64 = file.find(12, riff, "ds64");
        if (!data || !ds64)
            return std::nullopt;
        if (data->size == openWavSize) {
            const auto size = file.number(ds64->body + 8, 8, false);
            if (!size)
                return std::nullopt;
            data->size = *size;
        }
        return data;
    }
    return std::nullopt;
}

} // namespace

bool endsBeforeStatedLength(const std::filesystem::path& path)
{
    ChunkReader file(path);
    const auto data = statedData(file);
    return data && data->size > file.fileSize() - data->body;
}

} // namespace AudioFile
