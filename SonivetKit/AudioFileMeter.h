#pragma once

#include "SonivetKit/FileMeasurement.h"

#include <filesystem>
#include <functional>
#include <stop_token>

namespace SonivetKit::AudioFileMeter {

// Measures one audio file per BS.1770 at its own sample rate, reading it in
// 65,536-frame blocks to its real end. With dualMono, a mono file counts as
// two identical channels (+3.01 dB); files of two or more channels ignore it.
// `progress` gets the fraction done from the first block on, in steps of at
// least 2 % and never above 1, then 1.0 at the end; it runs on the calling
// thread. Throws AudioFileError (unreadable) carrying the sentence to show,
// or CancellationError when `stop` is requested between blocks.
FileMeasurement measure(const std::filesystem::path& url, bool dualMono,
                        const std::function<void(double)>& progress = {}, std::stop_token stop = {});

} // namespace SonivetKit::AudioFileMeter
