#include "LauncherEntry.h"

#include <QDBusConnection>

LauncherEntry::LauncherEntry()
{
    QDBusConnection::sessionBus().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                          QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
}

LauncherEntry::~LauncherEntry()
{
    QDBusConnection::sessionBus().disconnect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                             QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
}

void LauncherEntry::update(const QString& application, const QVariantMap& properties)
{
    updates.append({application, properties});
}
