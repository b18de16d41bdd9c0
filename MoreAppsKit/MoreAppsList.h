#pragma once

#include "MoreAppsKit/MoreAppsConfig.h"
#include "MoreAppsKit/MoreAppsFeed.h"
#include "MoreAppsKit/MoreAppsLoader.h"
#include "MoreAppsKit/MoreAppsSource.h"

#include <QList>
#include <QObject>

namespace MoreAppsKit {

// The entries the list shows and where they came from, for the main thread.
// Each change signal fires only when its value really changed.
class MoreAppsList : public QObject {
    Q_OBJECT
public:
    // The whole feed last found in this process and the source to show it
    // with; later lists start from it. Main thread only.
    struct ProcessMemo {
        std::optional<MoreAppsFeed> feed;
        MoreAppsSource source = MoreAppsSource::none;
    };
    static ProcessMemo& processMemo();

    // Shows at once the memo (when `useProcessMemo`), else the cache, else the
    // built-in copy; a copy found in a file fills the memo.
    MoreAppsList(const MoreAppsConfig& config, const MoreAppsLoader& loader, bool useProcessMemo,
                 QObject* parent = nullptr);

    const QList<MoreAppsEntry>& apps() const { return apps_; }
    MoreAppsSource source() const { return source_; }
    const MoreAppsConfig& config() const { return config_; }
    const MoreAppsLoader& loader() const { return loader_; }

    // Shows the feed's visible entries as coming from `source`.
    void apply(const MoreAppsFeed& feed, MoreAppsSource source);

    // The entries a host shows: neither itself nor, unless it is sold directly,
    // any entry that does not open in the App Store.
    static QList<MoreAppsEntry> visibleApps(const QList<MoreAppsEntry>& entries, const MoreAppsConfig& config);

    // When the host allows the network: refreshes on a worker thread and shows
    // a new feed when one arrives, even if the list left the screen meanwhile.
    void refresh();

signals:
    void appsChanged();
    void sourceChanged();

private:
    MoreAppsConfig config_;
    MoreAppsLoader loader_;
    QList<MoreAppsEntry> apps_;
    MoreAppsSource source_ = MoreAppsSource::none;
};

} // namespace MoreAppsKit
