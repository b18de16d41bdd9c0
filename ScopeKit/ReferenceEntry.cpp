#include "ScopeKit/ReferenceEntry.h"

#include <QJsonObject>

namespace ScopeKit {

namespace {

const QLatin1String samplesFileKey("samplesFile");

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QJsonObject ReferenceEntry::toJSON() const
{
    // The samples are left out before encoding: a long trace is a million numbers.
    ReferenceTrace bare = trace;
    bare.samples = {};
    QJsonObject object = bare.toJSON();
    object.remove(QLatin1String("samples"));
    if (samplesFile)
        object.insert(samplesFileKey, *samplesFile);
    return object;
}

std::optional<ReferenceEntry> ReferenceEntry::fromJSON(const QJsonValue& json)
{
    std::optional<ReferenceTrace> trace = ReferenceTrace::fromJSON(json);
    if (!trace)
        return std::nullopt;
    ReferenceEntry entry{std::move(*trace), std::nullopt};
    const QJsonValue file = json.toObject().value(samplesFileKey);
    if (file.isUndefined() || file.isNull())
        return entry;
    if (!file.isString() || !isPlainFileName(file.toString()))
        return std::nullopt;
    entry.samplesFile = file.toString();
    return entry;
}

} // namespace ScopeKit
