#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop on the tests' private session bus: a file manager
// that records what it was asked to show, and a catcher for the folders that
// are opened when no file manager answers.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
    QString startupId;

public slots:
    void ShowItems(const QStringList& uris, const QString& startup)
    {
        shown += uris;
        startupId = startup;
    }
};

class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};
