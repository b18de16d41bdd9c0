#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Records the LauncherEntry updates sent on the session bus, as a dock would
// receive them.
class LauncherEntry : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString application;
        QVariantMap properties;
    };

    LauncherEntry();
    ~LauncherEntry() override;

    QList<Update> updates;

public slots:
    void update(const QString& application, const QVariantMap& properties);
};
