#pragma once

#include "Vantro/Model/AppModel.h"

namespace Vantro {

// One observed write of the model's setup: a copy with `edit` applied, so the
// model's change handling and its debounced save run once per control change.
template<typename Edit>
void editSetup(AppModel& model, Edit&& edit)
{
    ScopeKit::ScopeSetup next = model.setup();
    edit(next);
    model.setSetup(next);
}

} // namespace Vantro
