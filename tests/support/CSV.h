#pragma once

#include <string>
#include <vector>

namespace TestSupport {

using CSVTable = std::vector<std::vector<std::string>>;

// A strict RFC 4180 reader: CR LF ends every record, quoted fields double
// their quotes, and a quote or line feed anywhere else throws.
CSVTable parseCSV(const std::string& text);

} // namespace TestSupport
