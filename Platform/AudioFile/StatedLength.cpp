#include "Platform/AudioFile/StatedLength.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace AudioFile {

namespace {

// How a container writes the header of each chunk after its four-letter id.
struct ChunkLayout {
    int sizeBytes;   // width of the size field
    bool bigEndian;
    bool padded;     // a chunk of odd size is followed by a pad byte
};

constexpr ChunkLayout riff{4, false, true}, rifx{4, true, true}, iff{4, true, true}, caf{8, true, false};

struct Chunk {
    std::uint64_t body = 0;  // where its contents start
    std::uint64_t size = 0;  // as its header states it
};

class HeaderReader {
public:
    explicit HeaderReader(const std::filesystem::path& path) : in_(path, std::ios::binary)
    {
        in_.seekg(0, std::ios::end);
        const auto end = in_.tellg();
        fileSize_ = end > 0 ? std::uint64_t(end) : 0;
    }

    std::uint64_t fileSize() const { return fileSize_; }

    // `count` bytes at `offset`; false when the file ends first.
    bool read(std::uint64_t offset, unsigned char* bytes, std::size_t count)
    {
        if (offset > fileSize_ || count > fileSize_ - offset)
            return false;
        in_.clear();
        in_.seekg(std::streamoff(offset));
        return bool(in_.read(reinterpret_cast<char*>(bytes), std::streamsize(count)));
    }

    std::optional<std::uint64_t> number(std::uint64_t offset, int bytes, bool bigEndian)
    {
        unsigned char raw[8];
        if (!read(offset, raw, std::size_t(bytes)))
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t(raw[bigEndian ? bytes - 1 - i : i]) << (8 * i);
        return value;
    }

    // The first chunk called `id` at or after `offset`. Nothing when a chunk
    // on the way runs past the end of the file, since none can follow it.
    std::optional<Chunk> find(std::uint64_t offset, const ChunkLayout& layout, const char* id)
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

private:
    std::ifstream in_;
    std::uint64_t fileSize_ = 0;
};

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
std::optional<Chunk> statedData(HeaderReader& file)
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
    HeaderReader file(path);
    const auto data = statedData(file);
    return data && data->size > file.fileSize() - data->body;
}

} // namespace AudioFile
