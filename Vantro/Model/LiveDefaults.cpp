/*
 * Decodes stored settings by checking their type and shape first, and gives false or none for what
 * does not fit. The setup travels as compact JSON: encodeSetup makes the bytes that currentSetup
 * reads, so both must keep the same date coding.
 */
#include "Vantro/Model/LiveDefaults.h"

#include "ScopeKit/JSONListFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <charconv>
#include <string>

namespace Vantro::LiveDefaults {

using ScopeKit::JSONFields::DateCoding;

namespace {

// An integer stored as a number or as a whole integer text, nothing else.
std::optional<int> integer(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    case QMetaType::QString: {
        const std::string text = value.toString().toStdString();
        int n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // from_chars stops at the first character it cannot use, so the end must be checked too:
        // "12" gives 12, but "12x" stops after the 2 and gives none. A leading space or plus sign
        // is refused as well.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return n;
    }
    // A double or a Boolean lands here, so a stored 1.0 is refused rather than converted.
    default:
        return std::nullopt;
    }
}

} // namespace

bool flag(const QSettings& defaults, const char* key)
{
    const QVariant value = defaults.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The text comparison is case-sensitive, so "True" counts as off, and so does a missing key,
    // whose value is invalid.
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

std::optional<std::pair<int, int>> inputChannels(const QSettings& defaults)
{
    const QVariantList list = defaults.value("live.inputChannels").toList();
    if (list.size() != 2)
        return std::nullopt;
    const auto first = integer(list[0]);
    const auto second = integer(list[1]);
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}

std::optional<ScopeKit::ScopeSetup> currentSetup(const QSettings& defaults)
{
    const QVariant value = defaults.value("live.currentSetup");
    if (!value.isValid())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray());
    // Malformed JSON gives a null document, which is no object either, so this test covers both
    // that and a top-level array.
    if (!document.isObject())
        return std::nullopt;
    return ScopeKit::ScopeSetup::fromJSON(document.object(), DateCoding::secondsSince2001);
}

std::optional<QByteArray> encodeSetup(const ScopeKit::ScopeSetup& setup)
{
    const QJsonObject json = setup.toJSON(DateCoding::secondsSince2001);
    // JSON has no NaN or infinity, so such a number could not be read back as it was.
    if (!ScopeKit::ListFileStorage::allFinite(json))
        return std::nullopt;
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace Vantro::LiveDefaults
