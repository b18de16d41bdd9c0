#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a .tar.xz member by member with libarchive, so a test can make the
// archives no tar command would: absolute names, "..", links out, FIFOs,
// hard links and setuid files.
class ArchiveBuilder {
public:
    ArchiveBuilder& file(const std::string& name, const std::string& contents, int mode = 0644);
    ArchiveBuilder& folder(const std::string& name);
    ArchiveBuilder& link(const std::string& name, const std::string& target);
    ArchiveBuilder& hardLink(const std::string& name, const std::string& target);
    ArchiveBuilder& fifo(const std::string& name);
    // A sparse file of `size` bytes whose data is `contents` at its start, the rest a hole.
    ArchiveBuilder& sparse(const std::string& name, long long size, const std::string& contents);

    void write(const std::filesystem::path& archive) const;

private:
    struct Member {
        enum class Kind { file, folder, link, hardLink, fifo, sparse } kind;
        std::string name;
        std::string contents;  // or the link's target
        int mode = 0644;
        long long size = 0;  // a sparse file's
    };
    std::vector<Member> members_;
};

// The members of a good update to `version` (build `build`): its folder,
// bin/sonivet, a library beside it reached through a relative link, and
// build-info.json.
ArchiveBuilder goodUpdate(const std::string& version, long long build);
