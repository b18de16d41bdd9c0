#include "Platform/Desktop/AppBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QVariantMap>

namespace Desktop {

AppBadge& AppBadge::shared()
{
    static AppBadge badge;
    return badge;
}

void AppBadge::setLabel(const std::optional<QString>& label)
{
    label_ = label;
    const QString desktopFile = QGuiApplication::desktopFileName();
    // The signal's object path is free; docks match the entry by the address.
    static const QRegularExpression notPathCharacters(QStringLiteral("[^A-Za-z0-9_]"));
    const QString path =
        QStringLiteral("/com/canonical/unity/launcherentry/") + QString(desktopFile).replace(notPathCharacters, "_");
    bool isNumber = false;
    const qint64 count = label ? label->toLongLong(&isNumber) : 0;
    QDBusMessage update =
        QDBusMessage::createSignal(path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://%1.desktop").arg(desktopFile)
           << QVariantMap{{QStringLiteral("count"), count}, {QStringLiteral("count-visible"), isNumber}};
    // Without a session bus there is no dock to tell.
    QDBusConnection::sessionBus().send(update);
}

} // namespace Desktop
