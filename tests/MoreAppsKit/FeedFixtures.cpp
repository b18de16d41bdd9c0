#include "FeedFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace MoreAppsTests {

QJsonObject entryJson(const QString& id)
{
    return QJsonObject{{"id", id},
                       {"name", "Tally " + id},
                       {"detail", "Counts what matters."},
                       {"symbol", "waveform.path"},
                       {"tint", "teal"},
                       {"url", "https://apps.apple.com/app/id" + id}};
}

QByteArray feedDocument(int count)
{
    QList<QJsonObject> entries;
    for (int i = 1; i <= count; ++i)
        entries.append(entryJson(QStringLiteral("app-%1").arg(i)));
    return feedDocument(entries);
}

QByteArray feedDocument(const QList<QJsonObject>& entries)
{
    QJsonArray apps;
    for (const QJsonObject& entry : entries)
        apps.append(entry);
    return QJsonDocument(QJsonObject{{"schema", 1}, {"apps", apps}}).toJson(QJsonDocument::Compact);
}

} // namespace MoreAppsTests
