#pragma once

#include "Platform/SharedLibraries.h"

#include <sndfile.h>

namespace AudioFile {

// The libsndfile functions the reader and the writer call.
#define AUDIOFILE_SNDFILE_FUNCTIONS(F)                                                                            \
    F(sf_close) F(sf_command) F(sf_error) F(sf_error_number) F(sf_format_check) F(sf_open) F(sf_open_fd)         \
    F(sf_open_virtual) F(sf_readf_float) F(sf_seek) F(sf_strerror) F(sf_writef_float) F(sf_writef_int)

struct SndfileLibrary {
    PLATFORM_LIBRARY_FUNCTIONS(AUDIOFILE_SNDFILE_FUNCTIONS)
};

// libsndfile, opened on the first file read or written so that a process
// touching none never loads it and its codecs. Throws Error naming what is
// missing when it cannot be opened; the next call tries again.
const SndfileLibrary& sndfile();

} // namespace AudioFile
