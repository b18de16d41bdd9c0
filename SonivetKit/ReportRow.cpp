#include "SonivetKit/ReportRow.h"

namespace SonivetKit {

std::optional<Verdict> ReportRow::verdict(const DeliverySpec& preset) const
{
    if (!result)
        return std::nullopt;
    return Verdict::judge(*result, preset);
}

} // namespace SonivetKit
