#pragma once

#include "ScopeKit/ReferenceTrace.h"

#include <QString>

#include <optional>

class QJsonObject;
class QJsonValue;

namespace ScopeKit {

// One element of the references list file: a reference without its samples,
// which lie in a file of their own that `samplesFile` names (a plain file name
// in the samples folder). Lists written before that hold the samples inline
// and name no file.
struct ReferenceEntry {
    ReferenceTrace trace;
    std::optional<QString> samplesFile;

    // The trace's keys but "samples", and "samplesFile" when there is one.
    QJsonObject toJSON() const;
    // As the trace decodes, inline samples included; a "samplesFile" that is not
    // a text naming a plain file (no folder, not "." or "..") fails.
    static std::optional<ReferenceEntry> fromJSON(const QJsonValue& json);
};

} // namespace ScopeKit
