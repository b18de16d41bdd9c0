/*
 * Starts the list from the best copy at hand and later replaces it with one from the network.
 * Every feed goes through apply(), which filters it for the host and signals real changes. The
 * process memo holds whole, unfiltered feeds, so lists with different configurations can share it.
 * Loading for a refresh runs on a pool thread, while the list and the memo are touched only on the
 * main thread.
 */
#include "MoreAppsKit/MoreAppsList.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace MoreAppsKit {

MoreAppsList::ProcessMemo& MoreAppsList::processMemo()
{
    static ProcessMemo memo;
    return memo;
}

MoreAppsList::MoreAppsList(const MoreAppsConfig& config, const MoreAppsLoader& loader, bool useProcessMemo,
                           QObject* parent)
    : QObject(parent), config_(config), loader_(loader)
{
    ProcessMemo& memo = processMemo();
    // A filled memo spares reading the files again. Signals sent from this constructor reach
    // nobody, so an owner must read apps() once itself.
    if (useProcessMemo && memo.feed) {
        apply(*memo.feed, memo.source);
        return;
    }
    std::optional<MoreAppsFeed> feed = loader_.loadCache();
    MoreAppsSource source = MoreAppsSource::cache;
    if (!feed) {
        feed = loader_.loadBundled();
        source = MoreAppsSource::bundled;
    }
    // With no copy found the memo stays as it was, and the next list looks again.
    if (!feed)
        return;
    apply(*feed, source);
    if (useProcessMemo)
        memo = {feed, source};
}

void MoreAppsList::apply(const MoreAppsFeed& feed, MoreAppsSource source)
{
    QList<MoreAppsEntry> visible = visibleApps(feed.apps, config_);
    // The entries are replaced before the source, so a slot on appsChanged still reads the old
    // source().
    if (visible != apps_) {
        apps_ = std::move(visible);
        emit appsChanged();
    }
    if (source != source_) {
        source_ = source;
        emit sourceChanged();
    }
}

QList<MoreAppsEntry> MoreAppsList::visibleApps(const QList<MoreAppsEntry>& entries, const MoreAppsConfig& config)
{
    QList<MoreAppsEntry> visible;
    for (const MoreAppsEntry& entry : entries) {
        if (entry.id == config.thisApp)
            continue;
        // Both identifiers must be present: comparing the optionals directly would make two absent
        // ones equal and hide such entries.
        if (config.bundleID && entry.bundleId && *config.bundleID == *entry.bundleId)
            continue;
        if (config.isDirect || entry.isAppStoreLink())
            visible.append(entry);
    }
    return visible;
}

void MoreAppsList::refresh()
{
    if (!config_.allowsNetwork)
        return;
    // The worker gets its own copy of the loader and only a guarded pointer to the list, which may
    // be destroyed before the loading ends.
    QThreadPool::globalInstance()->start([loader = loader_, list = QPointer(this)] {
        const std::optional<MoreAppsFeed> feed = loader.refresh();
        if (!feed)
            return;
        // The application is the receiver, not the list, so the memo is filled even when the list
        // is gone. `list` is tested on the main thread, where it cannot vanish between the test
        // and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [list, feed] {
                if (list)
                    list->apply(*feed, MoreAppsSource::network);
                // Later lists in this process show it as the cached copy it now is.
                processMemo() = {feed, MoreAppsSource::cache};
            },
            Qt::QueuedConnection);
    });
}

} // namespace MoreAppsKit
