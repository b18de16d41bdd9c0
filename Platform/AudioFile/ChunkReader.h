#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace AudioFile {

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

// Reads the chunk headers of a container file, never trusting a size it states.
class ChunkReader {
public:
    explicit ChunkReader(const std::filesystem::path& path);

    std::uint64_t fileSize() const { return fileSize_; }

    // `count` bytes at `offset`; false when the file ends first.
    bool read(std::uint64_t offset, unsigned char* bytes, std::size_t count);

    // An unsigned number of `bytes` bytes at `offset`.
    std::optional<std::uint64_t> number(std::uint64_t offset, int bytes, bool bigEndian);

    // The first chunk called `id` at or after `offset`. Nothing when a chunk
    // on the way runs past the end of the file, since none can follow it.
    std::optional<Chunk> find(std::uint64_t offset, const ChunkLayout& layout, const char* id);

private:
    std::ifstream in_;
    std::uint64_t fileSize_ = 0;
};

} // namespace AudioFile
