#include "ArchiveBuilder.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>

ArchiveBuilder& ArchiveBuilder::file(const std::string& name, const std::string& contents, int mode)
{
    members_.push_back({Member::Kind::file, name, contents, mode});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::folder(const std::string& name)
{
    members_.push_back({Member::Kind::folder, name, {}, 0755});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::link(const std::string& name, const std::string& target)
{
    members_.push_back({Member::Kind::link, name, target, 0777});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::hardLink(const std::string& name, const std::string& target)
{
    members_.push_back({Member::Kind::hardLink, name, target, 0644});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::fifo(const std::string& name)
{
    members_.push_back({Member::Kind::fifo, name, {}, 0644});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::sparse(const std::string& name, long long size, const std::string& contents)
{
    members_.push_back({Member::Kind::sparse, name, contents, 0644, size});
    return *this;
}

void ArchiveBuilder::write(const std::filesystem::path& path) const
{
    std::unique_ptr<archive, decltype(&archive_write_free)> out(archive_write_new(), archive_write_free);
    archive_write_add_filter_xz(out.get());
    archive_write_set_format_pax_restricted(out.get());
    if (archive_write_open_filename(out.get(), path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(out.get()));
    for (const auto& member : members_) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.name.c_str());
        archive_entry_set_mtime(entry.get(), 1'700'000'000, 0);
        switch (member.kind) {
        case Member::Kind::file:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), la_int64_t(member.contents.size()));
            break;
        case Member::Kind::folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            break;
        case Member::Kind::link:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), member.contents.c_str());
            break;
        case Member::Kind::hardLink:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), member.contents.c_str());
            break;
        case Member::Kind::fifo:
            archive_entry_set_filetype(entry.get(), AE_IFIFO);
            break;
        case Member::Kind::sparse:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_size(entry.get(), la_int64_t(member.size));
            archive_entry_sparse_add_entry(entry.get(), 0, la_int64_t(member.contents.size()));
            break;
        }
        archive_entry_set_perm(entry.get(), mode_t(member.mode));
        if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(out.get()));
        if (member.kind == Member::Kind::file || member.kind == Member::Kind::sparse)
            archive_write_data(out.get(), member.contents.data(), member.contents.size());
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(out.get()));
}

ArchiveBuilder goodUpdate(const std::string& version, long long build)
{
    ArchiveBuilder builder;
    builder.folder(version + "/")
        .folder(version + "/bin/")
        .file(version + "/bin/sonivet", "#!/bin/sh\necho Sonivet " + version + "\n", 0755)
        .file(version + "/bin/sonivet-app", "#!/bin/sh\necho Sonivet " + version + "\n", 0755)
        .folder(version + "/lib/")
        .file(version + "/lib/libsonivet.so.2", std::string(200'000, 'L'))
        .link(version + "/lib/libsonivet.so", "libsonivet.so.2")
        .link(version + "/bin/lib", "../lib")
        .file(version + "/build-info.json",
              "{\"version\": \"" + version + "\", \"build\": " + std::to_string(build) + "}\n");
    return builder;
}
