#pragma once

#include "Vantro/Model/HelpTopic.h"

#include "SonivetKit/DeliverySpec.h"

#include <functional>

namespace Vantro {

// What only the shell can do for Live, handed to it as main-thread closures.
struct LiveHost {
    std::function<void(HelpTopic)> help;         // show that Live help page
    std::function<void()> settings;              // open the settings window on its Live tab
    std::function<SonivetKit::DeliverySpec()> spec;  // the preset chosen in Files mode
    std::function<void()> show;                  // switch the main window to Live
};

} // namespace Vantro
