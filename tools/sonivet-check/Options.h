#pragma once

#include "SonivetKit/DeliverySpec.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SonivetCheck {

struct Options {
    bool help = false;  // print the usage and do nothing else
    SonivetKit::DeliverySpec preset = SonivetKit::DeliverySpec::ebuR128();
    bool dualMono = false;
    std::optional<std::filesystem::path> csvPath;  // standard output when absent
    std::optional<std::filesystem::path> pdfPath;  // no PDF report when absent
    bool fix = false;                              // write fixed copies of the failing files
    std::optional<std::filesystem::path> outputFolder;  // copies go next to their sources when absent
    std::vector<std::filesystem::path> paths;      // files and folders, in the order given
};

// A command line that cannot be run; what() says what is wrong with it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

// The synopsis, what goes where, the preset ids and the exit statuses.
std::string usage();

} // namespace SonivetCheck
