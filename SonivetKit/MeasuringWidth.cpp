#include "SonivetKit/MeasuringWidth.h"

#include <algorithm>

namespace SonivetKit {

int measuringWidth(int processors)
{
    if (processors >= 8)
        return 4;
    return std::max(processors / 2, 1);
}

} // namespace SonivetKit
