#pragma once

#include <string_view>

namespace SonivetKit {

// The order in which a file manager lists names: letter case ignored (ASCII),
// runs of digits compared by their value, so "track2" comes before "Track10".
// Names equal under those rules are ordered by their bytes, so the order is
// total and the same whatever the locale. Negative, zero or positive.
int compareFileNames(std::string_view a, std::string_view b);

} // namespace SonivetKit
