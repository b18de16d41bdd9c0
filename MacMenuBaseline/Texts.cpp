/*
 * Looks texts up in one JSON table per language, opened and parsed anew on each call.
 */
#include "MacMenuBaseline/Texts.h"

#include "Platform/Language/Language.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace MacMenuBaseline {

QString localizedText(const QString& key, const QString& language)
{
    QFile table(QStringLiteral(":/MacMenuBaseline/%1/texts.json").arg(language));
    if (!table.open(QIODevice::ReadOnly))
        return key;
    // JSON that does not parse gives an empty object, so a broken table or a non-string value also
    // ends in the key.
    return QJsonDocument::fromJson(table.readAll()).object().value(key).toString(key);
}

QString text(const QString& key)
{
    return localizedText(key, Language::language());
}

} // namespace MacMenuBaseline
