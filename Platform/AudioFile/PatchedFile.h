#pragma once

#include "Platform/AudioFile/UnfinishedHeader.h"

#include <filesystem>
#include <sndfile.h>
#include <vector>

namespace AudioFile {

// A file opened for libsndfile to read through its virtual I/O, with some of
// its header bytes given other contents. Must outlive the SNDFILE read through it.
class PatchedFile final {
public:
    // Throws Error with the cause when the file cannot be opened.
    PatchedFile(const std::filesystem::path& path, std::vector<HeaderPatch> patches);
    ~PatchedFile();
    PatchedFile(const PatchedFile&) = delete;
    PatchedFile& operator=(const PatchedFile&) = delete;

    // The callbacks, each taking this file as its user data.
    static SF_VIRTUAL_IO io;

private:
    sf_count_t read(unsigned char* bytes, sf_count_t count);
    sf_count_t seek(sf_count_t offset, int whence);

    int fd_ = -1;
    sf_count_t size_ = 0;
    sf_count_t position_ = 0;
    std::vector<HeaderPatch> patches_;
};

} // namespace AudioFile
