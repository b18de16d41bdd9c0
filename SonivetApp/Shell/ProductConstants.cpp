#include "SonivetApp/Shell/ProductConstants.h"

#include "MoreAppsKit/Hosts.h"

namespace SonivetApp {

const QUrl& productPageURL()
{
    static const QUrl url(QStringLiteral("https://%1/mac/sonivet").arg(MoreAppsKit::makerDomain));
    return url;
}

const QString& measuringDisclaimer()
{
    static const QString text =
        QStringLiteral("Sonivet") +
        QStringLiteral(" measures loudness per ITU-R BS.1770-5, the revision Apple Podcasts cites, and is tested "
                       "against the EBU Tech 3341/3342 minimum-requirements test signals. It is a quality-control "
                       "tool, not a certified broadcast compliance meter.");
    return text;
}

} // namespace SonivetApp
