#pragma once

#include <QString>
#include <QUrl>

namespace Updates {

// A sentence for the user about a check or an update that went wrong, with
// the page to download Sonivet from when the user has to do it by hand.
struct Error {
    QString message;
    QUrl downloadPage;
};

} // namespace Updates
