#include "ScopeKit/ReferenceListFile.h"

#include "ScopeKit/ReferenceSampleFile.h"

#include <algorithm>

namespace ScopeKit {

ReferenceListFile::ReferenceListFile(std::filesystem::path url) : list(std::move(url)) {}

std::filesystem::path ReferenceListFile::samplesFolder() const
{
    return list.url.parent_path() / "references";
}

QString ReferenceListFile::samplesFileName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces) + QStringLiteral(".f32");
}

ReferenceListFile::LoadResult ReferenceListFile::load()
{
    written.clear();
    auto result = list.load();
    if (auto* damagedList = std::get_if<damaged>(&result))
        return *damagedList;
    if (std::holds_alternative<missing>(result))
        return missing{};
    loaded outcome;
    bool inline_ = false;
    for (ReferenceEntry& entry : std::get<JSONListFile<ReferenceEntry>::loaded>(result).elements) {
        if (entry.samplesFile) {
            std::optional<std::vector<float>> samples =
                ReferenceSampleFile::read(samplesFolder() / entry.samplesFile->toStdString());
            if (!samples) {
                ++outcome.unreadable;
                continue;
            }
            entry.trace.samples = std::move(*samples);
            // A file under another name is read, and copied to the reference's own at the next save.
            if (*entry.samplesFile == samplesFileName(entry.trace.id))
                written.insert(*entry.samplesFile);
        }
        inline_ = inline_ || !entry.samplesFile;
        outcome.references.push_back(std::move(entry.trace));
    }
    if (inline_) {
        try {
            save(outcome.references);
        } catch (const ListFileError&) {
            // The older list stays whole, samples inline; the next save moves them.
        }
    }
    return outcome;
}

void ReferenceListFile::save(const std::vector<ReferenceTrace>& references)
{
    std::vector<ReferenceEntry> entries;
    entries.reserve(references.size());
    std::set<QString> kept;
    for (const ReferenceTrace& trace : references) {
        const QString name = samplesFileName(trace.id);
        if (!written.contains(name)) {
            ReferenceSampleFile::write(samplesFolder() / name.toStdString(), trace.samples);
            written.insert(name);
        }
        kept.insert(name);
        entries.push_back({trace, name});
    }
    list.save(entries);
    for (auto it = written.begin(); it != written.end();) {
        if (kept.contains(*it)) {
            ++it;
            continue;
        }
        std::error_code error; // a file that cannot be removed only takes room
        std::filesystem::remove(samplesFolder() / it->toStdString(), error);
        it = written.erase(it);
    }
}

} // namespace ScopeKit
