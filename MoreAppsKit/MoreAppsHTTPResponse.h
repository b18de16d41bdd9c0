#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace MoreAppsKit {

// One HTTP exchange as the loader sees it.
struct MoreAppsHTTPResponse {
    int status = 0;  // 0 when the answer was not HTTP
    QUrl url;        // the final address, after any redirects
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // at most one byte more than a feed may have

    // The value of the header of that name, compared without case.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

} // namespace MoreAppsKit
