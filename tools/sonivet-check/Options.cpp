#include "tools/sonivet-check/Options.h"

namespace SonivetCheck {

using SonivetKit::DeliverySpec;

std::string usage()
{
    std::string ids;
    for (const auto& spec : DeliverySpec::all())
        ids += (ids.empty() ? "" : ", ") + spec.id;
    return "usage: sonivet-check [--preset ID] [--dual-mono] [--csv FILE] [--pdf FILE]\n"
           "                     [--fix [--output-folder DIR]] PATH...\n"
           "presets: " + ids + " (default " + DeliverySpec::ebuR128().id + ")\n";
}

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 == arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--preset") {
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
