/*
 * Headers are searched in order, so when a name occurs more than once the first value is returned.
 */
#include "MoreAppsKit/MoreAppsHTTPResponse.h"

namespace MoreAppsKit {

std::optional<QByteArray> MoreAppsHTTPResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

} // namespace MoreAppsKit
