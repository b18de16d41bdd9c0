/*
 * Tells whether a day has passed since the last check: 86,399 seconds is too few, 86,400 is
 * enough.
 */
#include "Platform/Updates/Schedule.h"

namespace Updates {

bool isCheckDue(const QDateTime& lastCheck, const QDateTime& now)
{
    if (!lastCheck.isValid() || lastCheck > now)
        return true;
    return lastCheck.secsTo(now) >= std::chrono::seconds(checkInterval).count();
}

} // namespace Updates
