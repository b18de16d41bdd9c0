#pragma once

#include "Vantro/Model/AppModel.h"

#include <functional>

namespace TestViews {

// One observed write of the model's setup, as a control makes it.
inline void changeSetup(Vantro::AppModel& model, const std::function<void(ScopeKit::ScopeSetup&)>& edit)
{
    ScopeKit::ScopeSetup setup = model.setup();
    edit(setup);
    model.setSetup(setup);
}

} // namespace TestViews
