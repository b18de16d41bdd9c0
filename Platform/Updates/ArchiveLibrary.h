#pragma once

#include "Platform/SharedLibraries.h"

#include <archive.h>
#include <archive_entry.h>

namespace Updates {

// The libarchive functions the unpacker calls.
#define UPDATES_ARCHIVE_FUNCTIONS(F)                                                                              \
    F(archive_entry_filetype) F(archive_entry_hardlink) F(archive_entry_mode) F(archive_entry_pathname)          \
    F(archive_entry_size) F(archive_entry_size_is_set) F(archive_entry_symlink) F(archive_error_string)          \
    F(archive_filter_bytes) F(archive_read_data_block) F(archive_read_free) F(archive_read_new)                  \
    F(archive_read_next_header) F(archive_read_open_fd) F(archive_read_support_filter_xz)                        \
    F(archive_read_support_format_tar)

struct ArchiveLibrary {
    PLATFORM_LIBRARY_FUNCTIONS(UPDATES_ARCHIVE_FUNCTIONS)
};

// libarchive, opened on the first update unpacked so that a launch never
// loads it and its compressors. Throws std::runtime_error naming what is
// missing when it cannot be opened; the next call tries again.
const ArchiveLibrary& libarchive();

} // namespace Updates
