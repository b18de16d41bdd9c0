#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "Platform/SharedLibraries.h"

namespace AudioFile {

// The FFmpeg functions the reader calls, each typed as its header declares it.
#define AUDIOFILE_FFMPEG_FUNCTIONS(F)                                                                             \
    F(av_channel_layout_channel_from_index) F(av_channel_layout_default) F(av_dict_free) F(av_dict_set)          \
    F(av_frame_alloc) F(av_frame_free) F(av_frame_unref) F(av_get_bits_per_sample) F(av_log_set_level)           \
    F(av_rescale) F(av_rescale_q) F(av_strerror)                                                                 \
    F(swr_alloc_set_opts2) F(swr_convert) F(swr_free) F(swr_init)                                                \
    F(av_packet_alloc) F(av_packet_free) F(av_packet_unref) F(avcodec_alloc_context3) F(avcodec_free_context)    \
    F(avcodec_open2) F(avcodec_parameters_to_context) F(avcodec_receive_frame) F(avcodec_send_packet)            \
    F(av_find_best_stream) F(av_read_frame) F(avformat_close_input) F(avformat_find_stream_info)                 \
    F(avformat_open_input)

struct FFmpegLibraries {
    PLATFORM_LIBRARY_FUNCTIONS(AUDIOFILE_FFMPEG_FUNCTIONS)
};

// FFmpeg's libraries, opened on the first file that needs them so that a
// process reading none never loads FFmpeg's codec tree. Only the sonames of
// the major versions built against are opened, and never closed. Throws Error
// when they cannot be opened.
const FFmpegLibraries& ffmpeg();

} // namespace AudioFile
