// Stand-ins for the model's parts still being built; each engineer removes
// the group they build. This file goes when every group is gone.
#include "Vantro/Model/AppModel.h"

namespace Vantro {

// ---- audio engineer: lifecycle, server, input switching, sources ----

// ---- lead: generator, open panel ----

void AppModel::openAudioFile() {}

} // namespace Vantro
