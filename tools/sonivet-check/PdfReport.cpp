#include "tools/sonivet-check/PdfReport.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace SonivetCheck {

std::string pdfReport(const std::vector<SonivetKit::ReportRow>& rows, const SonivetKit::DeliverySpec& preset)
{
    // The plugin's fixed name beside this executable; nothing of the command line chooses it.
    const auto plugin = std::filesystem::read_symlink("/proc/self/exe").parent_path() / pdfPluginFile;
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* draw = library ? reinterpret_cast<DrawPdf*>(dlsym(library, drawPdfEntry)) : nullptr;
    if (!draw) {
        const char* cause = dlerror();
        throw std::runtime_error("The PDF report couldn\u2019t be drawn (" + std::string(cause ? cause : plugin.c_str())
                                 + ").");
    }
    std::string pdf, error;
    if (!draw(rows, preset, pdf, error))
        throw std::runtime_error(error);
    return pdf;
}

} // namespace SonivetCheck
