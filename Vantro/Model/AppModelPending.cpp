// Stand-ins for the model's parts still being built; each engineer removes
// the group they build. This file goes when every group is gone.
#include "Vantro/Model/AppModel.h"

namespace Vantro {

// ---- audio engineer: lifecycle, server, input switching, sources ----

void AppModel::start() {}

void AppModel::stop() {}

void AppModel::shutdown() {}

void AppModel::refreshDevices() {}

void AppModel::startInput() {}

void AppModel::queueStartInput() {}

void AppModel::stopInput() {}

void AppModel::deviceListChanged() {}

void AppModel::deviceChanged() {}

void AppModel::selectSource(const InputSource& source)
{
    setSource(source);
}

void AppModel::chooseDemoSignal(ScopeKit::DemoSignal) {}

QString AppModel::sourceName() const
{
    return {};
}

void AppModel::setInputChannels(int first, int second)
{
    setInputChannelsValue({first, second});
}

// ---- lead: generator, open panel ----

void AppModel::openAudioFile() {}

} // namespace Vantro
