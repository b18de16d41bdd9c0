#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace ScopeKit::ReferenceSampleFile {

// One reference's samples as a file of their own: the 8 bytes "SVREFF32", the
// number of samples as a 64-bit integer, then the samples as 32-bit floats,
// all little-endian.

// Replaces the file in one step, creating its folder; throws ListFileError.
void write(const std::filesystem::path& url, const std::vector<float>& samples);
// The samples; none when the file is missing, not regular, not of this form,
// or shorter or longer than the number it gives.
std::optional<std::vector<float>> read(const std::filesystem::path& url);

} // namespace ScopeKit::ReferenceSampleFile
