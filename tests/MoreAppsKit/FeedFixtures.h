#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace MoreAppsTests {

// A valid entry of that id, its link on the App Store.
QJsonObject entryJson(const QString& id);

// A feed document of schema 1 with `count` valid entries "app-1", "app-2" ….
QByteArray feedDocument(int count);

// A feed document of schema 1 holding the given entries.
QByteArray feedDocument(const QList<QJsonObject>& entries);

} // namespace MoreAppsTests
