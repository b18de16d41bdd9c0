/*
 * Converts the feed between JSON and its structs. Reading goes from the root to the entries to
 * their translations through small helpers that throw WrongType at the first mismatch; fromJson()
 * catches it, so a single bad value refuses the whole document and no partial feed gets out.
 * Writing uses the same keys, and an absent optional stays absent, so a feed that is written and
 * read again compares equal.
 */
#include "MoreAppsKit/MoreAppsFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace MoreAppsKit {

namespace {

// A JSON type that does not match throws this; `fromJson` turns it into absence.
struct WrongType {};

// A missing key reads as an undefined value, which is no string, so it throws just like a wrong
// type. An empty string passes.
QString requiredText(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw WrongType{};
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject& object, QLatin1String key)
{
    // Absence and null are settled before the type test; a number here still throws instead of
    // counting as absent.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw WrongType{};
    return value.toString();
}

QJsonObject requiredObject(const QJsonValue& value)
{
    if (!value.isObject())
        throw WrongType{};
    return value.toObject();
}

// A whole number; 1.0 counts, 1.5 and 2^70 do not.
qint64 requiredInteger(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        throw WrongType{};
    // toInteger() returns its argument when the value is no whole number that fits, so two
    // different defaults expose the failure: 1.5 gives 0 and then 1, which differ, while 1.0 gives
    // 1 both times and a true 0 gives 0 both times.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        throw WrongType{};
    return number;
}

MoreAppsEntry entryFrom(const QJsonObject& object)
{
    MoreAppsEntry entry;
    entry.id = requiredText(object, QLatin1String("id"));
    entry.name = requiredText(object, QLatin1String("name"));
    entry.detail = requiredText(object, QLatin1String("detail"));
    entry.symbol = requiredText(object, QLatin1String("symbol"));
    entry.tint = requiredText(object, QLatin1String("tint"));
    entry.url = requiredText(object, QLatin1String("url"));
    entry.bundleId = optionalText(object, QLatin1String("bundleId"));
    const QJsonValue localized = object.value(QLatin1String("localized"));
    // An empty object passes this test and yields a present but empty map, distinct from an absent
    // one; toJson() keeps the difference by writing "{}".
    if (!localized.isUndefined() && !localized.isNull()) {
        QMap<QString, MoreAppsEntry::Localized> translations;
        const QJsonObject byLanguage = requiredObject(localized);
        for (auto it = byLanguage.begin(); it != byLanguage.end(); ++it) {
            const QJsonObject translation = requiredObject(it.value());
            // Either text may be missing, even both; the language is then still listed, and
            // readers fall back to the entry's own wording.
            translations.insert(it.key(), {optionalText(translation, QLatin1String("name")),
                                           optionalText(translation, QLatin1String("detail"))});
        }
        entry.localized = translations;
    }
    return entry;
}

// Inserts nothing for an absent value rather than a null, which keeps the key out of the document.
void putOptional(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

} // namespace

std::optional<MoreAppsFeed> MoreAppsFeed::fromJson(const QByteArray& document)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    // Valid JSON with an array at its root is refused here too, since the keys below need an
    // object.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    try {
        const QJsonObject root = json.object();
        MoreAppsFeed feed;
        feed.schema = requiredInteger(root, QLatin1String("schema"));
        const QJsonValue apps = root.value(QLatin1String("apps"));
        // A missing "apps" key is undefined and ends here as well; an empty array passes and gives
        // a feed without entries.
        if (!apps.isArray())
            return std::nullopt;
        // Appending in array order keeps the order in which the entries are shown.
        for (const QJsonValue& app : apps.toArray())
            feed.apps.append(entryFrom(requiredObject(app)));
        return feed;
    } catch (const WrongType&) {
        return std::nullopt;
    }
}

QByteArray MoreAppsFeed::toJson() const
{
    QJsonArray entries;
    for (const MoreAppsEntry& app : apps) {
        QJsonObject entry{{"id", app.id},         {"name", app.name}, {"detail", app.detail},
                          {"symbol", app.symbol}, {"tint", app.tint}, {"url", app.url}};
        putOptional(entry, "bundleId", app.bundleId);
        if (app.localized) {
            QJsonObject byLanguage;
            for (auto it = app.localized->begin(); it != app.localized->end(); ++it) {
                QJsonObject translation;
                putOptional(translation, "name", it->name);
                putOptional(translation, "detail", it->detail);
                byLanguage.insert(it.key(), translation);
            }
            entry.insert(QLatin1String("localized"), byLanguage);
        }
        entries.append(entry);
    }
    return QJsonDocument(QJsonObject{{"schema", schema}, {"apps", entries}}).toJson(QJsonDocument::Compact);
}

} // namespace MoreAppsKit
