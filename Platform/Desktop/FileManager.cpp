/*
 * Sends the files' URIs to the file manager over the session bus, and opens their parent folders
 * instead when there is no bus or the call fails. The reply is handled from the event loop, so
 * that fallback can run after showItems has returned.
 */
#include "Platform/Desktop/FileManager.h"

#include "Platform/Desktop/PathText.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

#include <set>

namespace Desktop::FileManager {

namespace {

void openFolders(const std::vector<std::filesystem::path>& files)
{
    std::set<std::filesystem::path> folders;
    for (const auto& file : files) {
        // insert reports false for a folder already seen, so three files in one folder open it
        // once.
        if (folders.insert(file.parent_path()).second)
            QDesktopServices::openUrl(pathUrl(file.parent_path()));
    }
}

} // namespace

void showItems(const std::vector<std::filesystem::path>& files)
{
    if (files.empty())
        return;
    QStringList uris;
    for (const auto& file : files)
        uris << pathUrl(file).toString(QUrl::FullyEncoded);

    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolders(files);
        return;
    }
    auto call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                               "org.freedesktop.FileManager1", "ShowItems");
    call << uris << QString();
    // Asynchronous, so that a file manager that is slow to start never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The files are captured by copy because the caller's vector may be gone when the reply
    // arrives. The watcher has no parent, so it must delete itself, deferred because it is still
    // emitting this signal.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, files] {
        if (watcher->isError())
            openFolders(files);
        watcher->deleteLater();
    });
}

} // namespace Desktop::FileManager
