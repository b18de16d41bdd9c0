#include "Vantro/Model/AppModel.h"

#include "Vantro/Model/BodeSweepTask.h"

namespace Vantro {

void AppModel::startBodeSweep()
{
    if (bodeRunning_)
        return;
    if (source_.kind == InputSource::Kind::file) {
        setBodeError(tr("The sweep needs the generator: choose a demo signal or an audio input, not a file."));
        return;
    }
    if (source_.kind != InputSource::Kind::demo && !generatorWarningAccepted_) {
        setSheet(Sheet::generatorWarning(true));
        return;
    }
    if (!inputState_.isRunning()) {
        setBodeError(tr("Start an input first: the sweep measures what comes back in."));
        return;
    }
    if (source_.kind == InputSource::Kind::demo && setup_.demo != ScopeKit::DemoSignal::loopback) {
        auto changed = setup_;
        changed.demo = ScopeKit::DemoSignal::loopback;
        setSetup(changed);
    }
    cancelBodeSweep();
    // The old task may be the caller (a slot of its own finish): it goes later.
    if (bodeTask_)
        bodeTask_.release()->deleteLater();
    // Made and started here rather than on the next turn, so bodeRunning is
    // already true when a second start comes.
    bodeTask_ = std::make_unique<BodeSweepTask>(*this);
}

void AppModel::cancelBodeSweep()
{
    if (bodeTask_)
        bodeTask_->cancel();
}

} // namespace Vantro
