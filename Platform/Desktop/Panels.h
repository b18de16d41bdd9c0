#pragma once

#include "Platform/Desktop/FileManager.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// The kinds of file a save panel offers, one at a time.
enum class ContentType { commaSeparatedText, pdf, png };

// The modal panels a mode's model opens and the file-manager reveal it asks
// for. The shell fills the panels with QFileDialog; tests script them. A panel
// that is not filled in acts as if the user cancelled it.
struct Panels {
    // Files and folders, several at once; files limited to the audio
    // extensions the shell gives the panels. Empty when cancelled.
    std::function<std::vector<std::filesystem::path>(const std::string& message, const std::string& prompt)> openFiles;

    // One folder, which the panel may also create. None when cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& message, const std::string& prompt)>
        openFolder;

    // Exactly one file, no folders, limited to the audio extensions. None
    // when cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& message)> openAudioFile;

    // Where to save a file of this type, the name field holding the suggested
    // name; the panel may create folders. None when cancelled.
    std::function<std::optional<std::filesystem::path>(ContentType type, const std::string& suggestedName)> save;

    // Shows these files selected in the file manager.
    std::function<void(const std::vector<std::filesystem::path>&)> reveal = FileManager::showItems;
};

} // namespace Desktop
