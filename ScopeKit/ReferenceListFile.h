#pragma once

#include "ScopeKit/JSONListFile.h"
#include "ScopeKit/ReferenceEntry.h"
#include "ScopeKit/ReferenceTrace.h"

#include <QString>

#include <cstddef>
#include <filesystem>
#include <set>
#include <variant>
#include <vector>

namespace ScopeKit {

// The kept references on disk: the list (names, channels, visibility and the
// like) as a JSON list file, and each reference's samples in a file of its own
// in the folder "references" beside it, written once when the reference is
// first saved and removed with it. Showing, hiding or deleting a reference
// rewrites only the small list. One thread at a time uses an instance.
class ReferenceListFile {
public:
    explicit ReferenceListFile(std::filesystem::path url);

    const std::filesystem::path& url() const { return list.url; }
    std::filesystem::path samplesFolder() const;
    // Where a reference's samples go: its id in the samples folder.
    static QString samplesFileName(const QUuid& id);

    struct loaded {
        std::vector<ReferenceTrace> references;
        // References left out because their samples file is missing or damaged.
        std::size_t unreadable = 0;
    };
    using damaged = JSONListFile<ReferenceEntry>::damaged;
    using missing = JSONListFile<ReferenceEntry>::missing;
    using LoadResult = std::variant<loaded, damaged, missing>;

    // As a JSON list file loads. A reference whose samples file cannot be read
    // is left out and counted; its file stays where it is. Samples that an
    // older list holds inline are moved into files of their own and the list
    // saved without them; when that fails they stay inline until the next save.
    LoadResult load();

    // Writes the samples files not yet written, then the list, then removes the
    // samples files of references no longer in it. Throws ListFileError; the
    // list file is then as before.
    void save(const std::vector<ReferenceTrace>& references);

private:
    JSONListFile<ReferenceEntry> list;
    // Samples files known to hold their reference's samples, by file name.
    std::set<QString> written;
};

} // namespace ScopeKit
