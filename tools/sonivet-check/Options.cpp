#include "tools/sonivet-check/Options.h"

namespace SonivetCheck {

using SonivetKit::DeliverySpec;

std::string usage()
{
    std::string ids;
    for (const auto& spec : DeliverySpec::all())
        ids += (ids.empty() ? "" : ", ") + spec.id;
    return "usage: sonivet-check [--preset ID] [--dual-mono] [--csv FILE] [--pdf FILE]\n"
           "                     [--fix [--output-folder DIR]] [--] PATH...\n"
           "       sonivet-check --help\n"
           "Measures the audio files in each PATH (folders with their subfolders) against a\n"
           "delivery preset. The CSV report goes to standard output unless --csv names a file.\n"
           "presets: " + ids + " (default " + DeliverySpec::ebuR128().id + ")\n"
           "exit status:\n"
           "  0  every file passes\n"
           "  1  a file fails, has no reading or cannot be read, a PATH gives nothing to\n"
           "     measure, or a report cannot be written\n"
           "  2  the command line is wrong, or the output folder does not exist\n";
}

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            options.paths.emplace_back(argument);
            continue;
        }
        auto value = [&]() -> const std::string& {
            if (i + 1 == arguments.size() || arguments[i + 1].empty())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help") {
            options.help = true;
            return options;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--preset") {
            const std::string& id = value();
            auto spec = DeliverySpec::preset(id);
            if (!spec)
                throw UsageError("unknown preset \"" + id + "\"");
            options.preset = *spec;
        } else if (argument == "--dual-mono") {
            options.dualMono = true;
        } else if (argument == "--csv") {
            options.csvPath = value();
        } else if (argument == "--pdf") {
            options.pdfPath = value();
        } else if (argument == "--fix") {
            options.fix = true;
        } else if (argument == "--output-folder") {
            options.outputFolder = value();
        } else if (argument.starts_with("-")) {
            throw UsageError("unknown option " + argument);
        } else {
            options.paths.emplace_back(argument);
        }
    }
    if (options.paths.empty())
        throw UsageError("no file or folder given");
    if (options.outputFolder && !options.fix)
        throw UsageError("--output-folder goes with --fix");
    return options;
}

} // namespace SonivetCheck
