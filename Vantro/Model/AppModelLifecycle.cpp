// Activating and deactivating Live, releasing the hardware at termination, and
// the model's side of the sound-server layer.
#include "Vantro/Model/AppModel.h"

#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Audio/FilePlayer.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "ScopeKit/FFTPlans.h"

#include <QStandardPaths>

namespace Vantro {

void AppModel::start()
{
    if (started_)
        return;
    started_ = true;
    // The spectrum's transforms are measured once per machine, off this thread,
    // from the first time Live runs: a launch into Files plans nothing.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (persist_ && !cache.isEmpty())
        ScopeKit::FFTPlans::measureInBackground(std::filesystem::path(cache.toStdString()) / "fftw-wisdom");
    serverLink_.activate();
    refreshDevices();
    watchDevices();
    statusTimer_.start();
    if (!onboardingDone_)
        setSheet(Sheet::onboarding());
    queueStartInput();
}

void AppModel::stop()
{
    if (!started_)
        return;
    started_ = false;
    ++startNumber_;
    saveCurrentSetup();
    cancelBodeSweep();
    if (generatorOn_) {
        setGeneratorOn(false);
        applyGenerator(false);
    }
    if (output_)
        output_->stopNow();
    stopInput();
    statusTimer_.stop();
    if (deviceWatch_ && server())
        server()->removeDeviceListeners(*deviceWatch_);
    deviceWatch_.reset();
    serverLink_.deactivate();
    setInputState(InputState::idle());
}

// Releases the hardware and starts nothing; the fields stay as they are.
void AppModel::shutdown()
{
    // A start still queued (by activation, a choice or a rate change) is stale now.
    ++startNumber_;
    saveCurrentSetup();
    cancelBodeSweep();
    if (player_)
        player_->stop();
    if (live_)
        live_->stop();
    if (demo_)
        demo_->stop();
    if (output_)
        output_->stopNow();
    if (auto* audio = server()) {
        if (deviceWatch_)
            audio->removeDeviceListeners(*deviceWatch_);
        if (inputWatch_)
            audio->removeDeviceListeners(inputWatch_->second);
    }
    serverLink_.deactivate();
}

void AppModel::watchDevices()
{
    if (auto* audio = server())
        deviceWatch_ = audio->addSystemDeviceListeners([this] { deviceListChanged(); });
}

void AppModel::serverDropping()
{
    if (live_) {
        live_->stop();
        live_.reset();
        setInputState(InputState::disconnected(sourceName().toStdString()));
    }
    inputWatch_.reset();
    deviceWatch_.reset();
    output_.reset();
}

void AppModel::serverConnected()
{
    watchDevices();
    deviceListChanged();
}

} // namespace Vantro
