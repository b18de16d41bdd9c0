/*
 * Keeps the Live model's state and carries its changes to the engines, the observers and the
 * stored settings. At launch the constructor restores the defaults, hands the setup to the
 * acquirer and then loads the list files through the ordinary setters. A later change of the setup
 * goes through setSetup to setupDidSet, which updates the acquirer, tells the demo, the generator
 * and the averaging only what concerns them, and restarts the save timer. With persistence off the
 * settings store does not exist, so code that touches it must first check persist_.
 */
#include "Vantro/Model/AppModel.h"

#include "Platform/Desktop/Settings.h"
#include "ScopeKit/JSONListFile.h"
#include "Vantro/Audio/DemoFeeder.h"
#include "Vantro/Model/BodeSweepTask.h"
#include "Vantro/Audio/FilePlayer.h"
#include "Vantro/Audio/GeneratorOutput.h"
#include "Vantro/Audio/LiveInput.h"
#include "Vantro/Model/LiveConfiguration.h"
#include "Vantro/Model/LiveDefaults.h"
#include "Vantro/Model/ReferenceStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace Vantro {

using ScopeKit::ScopeSetup;

namespace {

// Stores the value; true when it differs from the one it replaces.
template<typename T>
bool assign(T& field, const T& value)
{
    // Relies on the type's own equality. A NaN never equals itself, so writing NaN to a double
    // field counts as a change every time.
    if (field == value)
        return false;
    // Stored before the caller emits, so a slot that reads the field back gets the new value.
    field = value;
    return true;
}

// The setup used until a stored one replaces it, and the one kept when none can be restored.
ScopeSetup freshSetup()
{
    ScopeSetup setup(QObject::tr("Current"));
    setup.demo = ScopeKit::DemoSignal::sine;
    return setup;
}

} // namespace

AppModel::AppModel(bool persist, QObject* parent)
    : QObject(parent), persist_(persist), files_(LiveConfiguration::supportFolderName() + QStringLiteral("/Live")),
      setup_(freshSetup())
{
    // Four ticks a second once the timer runs; the constructor does not start it.
    statusTimer_.setInterval(250);
    connect(&statusTimer_, &QTimer::timeout, this, &AppModel::statusTick);
    // Each scheduleSave starts the 600 ms again, so a burst of changes is written once: changes at
    // 0, 300 and 500 ms give one save at 1100 ms.
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(600);
    connect(&saveTimer_, &QTimer::timeout, this, &AppModel::saveCurrentSetup);

    if (persist_) {
        referenceStore_ = std::make_unique<ReferenceStore>(files_.references);
        defaults_ = Desktop::Settings::store();
        restoreDefaults();
    }
    // Comes after restoreDefaults, so that the acquirer gets the restored timebase and trigger and
    // not those of the fresh setup.
    applySetupToAcquirer();
    if (persist_)
        loadLists();
}

// Defined here because the header only declares the classes held by unique_ptr, and deleting them
// needs their full types.
AppModel::~AppModel() = default;

// Reads the stored defaults into the fields directly: no setter effect runs
// and nothing is written back.
void AppModel::restoreDefaults()
{
    if (auto stored = LiveDefaults::currentSetup(*defaults_))
        setup_ = std::move(*stored);
    source_ = InputSource::persisted(defaults_->value("live.source").toString());
    allowFullLevel_ = LiveDefaults::flag(*defaults_, "live.allowFullLevel");
    generatorWarningAccepted_ = LiveDefaults::flag(*defaults_, "live.generatorWarningAccepted");
    onboardingDone_ = LiveDefaults::flag(*defaults_, "live.onboardingDone");
    // Asked first because value() of a missing key would still give a string, and the field would
    // then hold an empty uid instead of no choice.
    if (defaults_->contains("live.outputDevice"))
        outputDeviceUID_ = defaults_->value("live.outputDevice").toString().toStdString();
    if (auto channels = LiveDefaults::inputChannels(*defaults_))
        inputChannels_ = *channels;
}

// Without a server this gives null and makes nothing, so callers must check the result; a later
// call tries again. Once made, the same output is returned until output_ is reset.
GeneratorOutput* AppModel::output()
{
    if (!output_ && server())
        output_ = std::make_unique<GeneratorOutput>(
            server()->connection(), generatorRenderer_,
            // A generator that stops playing (its device went, the server died) is off, not shown on.
            [this](int error) { generatorStopped(error); }, [this] { emit outputDeviceNameChanged(); });
    return output_.get();
}

void AppModel::setSetup(const ScopeSetup& setup)
{
    // A number that is not finite could never be saved, and would stop every
    // later save of the setup with it: such a setup is not taken.
    if (!ScopeKit::ListFileStorage::allFinite(setup.toJSON(ScopeKit::JSONFields::DateCoding::iso8601)))
        return;
    // Copied before the write, because setupDidSet finds out what changed by comparing the old
    // setup with the new.
    const ScopeSetup previous = setup_;
    // The signal goes out ahead of the effects: a directly connected slot runs while the acquirer
    // and generator still have the old settings.
    if (assign(setup_, setup))
        emit setupChanged();
    // Runs for an equal setup too. The acquirer is then set again and a save scheduled, but the
    // comparisons find nothing to send to the demo, the generator or the averaging.
    setupDidSet(previous);
}

void AppModel::setupDidSet(const ScopeSetup& previous)
{
    applySetupToAcquirer();
    // The demo feeder exists only at times, so a change made without one is not posted from here.
    // A setup that names no demo signal plays the sine.
    if (demo_ && (setup_.demo != previous.demo || setup_.demoCircuit != previous.demoCircuit))
        demo_->post({setup_.demo.value_or(ScopeKit::DemoSignal::sine), setup_.demoCircuit});
    if (setup_.generator != previous.generator)
        applyGenerator(false);
    // Only the number of averages and the peak hold make the collected spectra start over; a
    // change to another spectrum setting alone keeps them.
    if (setup_.spectrum != previous.spectrum
        && (setup_.spectrum.averages != previous.spectrum.averages
            || setup_.spectrum.peakHold != previous.spectrum.peakHold))
        engine_.restartAveraging();
    scheduleSave();
}

void AppModel::applySetupToAcquirer()
{
    engine_.acquirer.setTimebase(setup_.timebase);
    engine_.acquirer.setTrigger(setup_.trigger);
}

void AppModel::applyGenerator(bool restart)
{
    // While a sweep runs, the setup's generator settings are not posted over the sweep.
    // setBodeRunning does not post them when it ends, so a change made meanwhile goes out with the
    // next call after that.
    if (bodeRunning_)
        return;
    const ScopeKit::GeneratorSettings& generator = setup_.generator;
    // Noise peaks above its level: it plays lower, so that no sample passes the cap.
    generatorRenderer_.post(generator.sanitized(generatorSampleRate(), generator.highestLevelDB(generatorLevelCap())),
                            generatorOn_, restart);
}

double AppModel::generatorLevelCap() const
{
    using ScopeKit::GeneratorSettings;
    return allowFullLevel_ ? GeneratorSettings::fullMaximumDB : GeneratorSettings::safeMaximumDB;
}

void AppModel::scheduleSave()
{
    if (persist_)
        saveTimer_.start();
}

void AppModel::saveCurrentSetup()
{
    if (!persist_)
        return;
    // A direct call covers what the timer was waiting to write, so a pending save is dropped.
    saveTimer_.stop();
    // Settings keep their first error for good: after a failure a fresh store
    // tells whether this save works.
    if (setupSaveFailed_)
        defaults_ = Desktop::Settings::store();
    // A setup that cannot be encoded leaves the stored one untouched and counts as a failed save.
    const std::optional<QByteArray> data = LiveDefaults::encodeSetup(setup_);
    if (data) {
        defaults_->setValue("live.currentSetup", *data);
        // setValue only changes the store in memory; sync writes it out, so that the status read
        // next tells about this save.
        defaults_->sync();
    }
    const bool saved = data && defaults_->status() == QSettings::NoError;
    // Said once, not at every save while it keeps failing; a save that works ends it.
    if (!saved && !setupSaveFailed_)
        setNotice(tr("Couldn’t save: %1")
                      .arg(tr("The current setup couldn’t be written to %1.").arg(defaults_->fileName())));
    // Updated after the test above, which needs the outcome of the previous save. Failed, failed,
    // worked, failed gives a notice for the first and the last.
    setupSaveFailed_ = !saved;
}

// The piece for a file of which nothing is reported as kept or left out. Only the name of the
// moved file is given, not its folder.
QString AppModel::damagedListPiece(const QString& what, const std::optional<std::filesystem::path>& movedTo)
{
    if (movedTo)
        return tr("%1 couldn’t be read, so it was set aside as %2.")
            .arg(what, QString::fromStdString(movedTo->filename().string()));
    return tr("%1 couldn’t be read.").arg(what);
}

// Reads the setups and calibrations here and now, collecting a sentence for each damaged file, and
// leaves the references to loadReferences, which finishes later.
void AppModel::loadLists()
{
    QStringList pieces;
    // Returns the elements of an intact file or whatever was kept of a damaged one, and adds to
    // pieces only for damage. The list types differ by file, hence the generic lambda.
    auto load = [&pieces](auto& file, const QString& what) {
        using File = std::remove_reference_t<decltype(file)>;
        auto result = file.load();
        if (auto* loaded = std::get_if<typename File::loaded>(&result))
            return std::move(loaded->elements);
        auto* damaged = std::get_if<typename File::damaged>(&result);
        // Neither loaded nor damaged: an empty list without a notice. The get inside decltype is
        // not run; it only names the list's type.
        if (!damaged)
            return decltype(std::get<typename File::loaded>(result).elements){};
        // The total is what was kept plus what was left out: 5 kept and 1 left out reads "1 of its
        // 6 entries".
        if (damaged->leftOut > 0) {
            const QString total = QString::number(damaged->kept.size() + damaged->leftOut);
            const QString leftOut = damaged->leftOut == 1
                ? tr("1 of its %1 entries was left out").arg(total)
                : tr("%1 of its %2 entries were left out").arg(QString::number(damaged->leftOut), total);
            pieces << (damaged->movedTo
                           ? tr("%1 couldn’t be read in full, so %2 and the file was set aside as %3.")
                                 .arg(what, leftOut, QString::fromStdString(damaged->movedTo->filename().string()))
                           : tr("%1 couldn’t be read in full, so %2.").arg(what, leftOut));
        } else {
            pieces << damagedListPiece(what, damaged->movedTo);
        }
        return std::move(damaged->kept);
    };
    setSetups(load(files_.setups, tr("Your saved setups file")));
    // Takes the setups' sentences out and empties pieces, so that it then holds the calibrations'
    // alone and loadReferences can place its own between the two.
    const QStringList before = std::exchange(pieces, {});
    std::map<QString, ScopeKit::CalibrationProfile> profiles;
    for (auto& profile : load(files_.calibration, tr("Your calibrations file")))
        profiles.try_emplace(profile.id, std::move(profile)); // the first of an id wins
    setProfiles(profiles);
    // Said at once, without waiting for the references; loadReferences gets the same sentences
    // again to build the full notice.
    if (!before.isEmpty() || !pieces.isEmpty())
        setNotice((before + pieces).join(' '));
    loadReferences(before, pieces);
}

// Keeps the order of the device list. A device with both inputs and outputs is in this list and in
// that of outputDevices.
std::vector<AudioDevice> AppModel::inputDevices() const
{
    std::vector<AudioDevice> found;
    std::ranges::copy_if(devices_, std::back_inserter(found), [](const AudioDevice& d) { return d.inputChannels > 0; });
    return found;
}

std::vector<AudioDevice> AppModel::outputDevices() const
{
    std::vector<AudioDevice> found;
    std::ranges::copy_if(devices_, std::back_inserter(found), [](const AudioDevice& d) { return d.outputChannels > 0; });
    return found;
}

// Empty for a source that is not a device, and also for a chosen device that the list does not
// have, as when it is unplugged or the list is not yet read.
std::optional<AudioDevice> AppModel::currentInputDevice() const
{
    if (source_.kind != InputSource::Kind::device)
        return std::nullopt;
    const auto found = std::ranges::find(devices_, source_.uid, &AudioDevice::uid);
    if (found == devices_.end())
        return std::nullopt;
    return *found;
}

// Observed fields: a signal only on a real change.

void AppModel::setRunning(bool running)
{
    if (assign(running_, running))
        emit runningChanged();
}

void AppModel::setGeneratorOn(bool on)
{
    if (assign(generatorOn_, on))
        emit generatorOnChanged();
}

// Changes the field alone; starting the new source is up to the caller.
void AppModel::setSource(const InputSource& source)
{
    if (assign(source_, source))
        emit sourceChanged();
}

// A fresh read that finds the same devices in the same order sends no signal.
void AppModel::setDevices(const std::vector<AudioDevice>& devices)
{
    if (assign(devices_, devices))
        emit devicesChanged();
}

void AppModel::setInputState(const InputState& state)
{
    if (assign(inputState_, state))
        emit inputStateChanged();
}

void AppModel::setInputChannelsValue(const Pair& channels)
{
    inputChannels_ = channels;
    emit inputChannelsChanged();
}

void AppModel::setOutputDeviceUID(const std::optional<std::string>& uid)
{
    if (assign(outputDeviceUID_, uid))
        emit outputDeviceUIDChanged();
}

void AppModel::setSetups(const std::vector<ScopeSetup>& setups)
{
    if (assign(setups_, setups))
        emit setupsChanged();
}

void AppModel::setReferences(const std::vector<ScopeKit::ReferenceTrace>& references)
{
    if (assign(references_, references))
        emit referencesChanged();
}

void AppModel::setProfiles(const std::map<QString, ScopeKit::CalibrationProfile>& profiles)
{
    if (assign(profiles_, profiles))
        emit profilesChanged();
}

void AppModel::setBodePoints(const std::vector<ScopeKit::BodePoint>& points)
{
    // Set ahead of the signal, so that a slot reads points and source that belong together. It is
    // set for equal points too, and then no signal tells of a new source.
    bodeSource_ = source_;
    if (assign(bodePoints_, points))
        emit bodePointsChanged();
}

void AppModel::setBodeRunning(bool running)
{
    if (assign(bodeRunning_, running))
        emit bodeRunningChanged();
}

void AppModel::setBodeProgress(double progress)
{
    if (assign(bodeProgress_, progress))
        emit bodeProgressChanged();
}

void AppModel::setBodeError(const std::optional<QString>& error)
{
    if (assign(bodeError_, error))
        emit bodeErrorChanged();
}

void AppModel::setStatus(ScopeKit::AcquisitionStatus status)
{
    if (assign(status_, status))
        emit statusChanged();
}

void AppModel::setTriggerRate(double rate)
{
    if (assign(triggerRate_, rate))
        emit triggerRateChanged();
}

// Both channels are compared as one value: a change in either sends a single signal.
void AppModel::setClipping(const std::array<bool, 2>& clipping)
{
    if (assign(clipping_, clipping))
        emit clippingChanged();
}

void AppModel::setPeakLevels(const std::array<double, 2>& levels)
{
    if (assign(peakLevels_, levels))
        emit peakLevelsChanged();
}

void AppModel::setStats(const std::array<std::optional<ScopeKit::WaveformStats>, 2>& stats)
{
    if (assign(stats_, stats))
        emit statsChanged();
}

void AppModel::setDistortion(const std::array<std::optional<ScopeKit::DistortionResult>, 2>& distortion)
{
    if (assign(distortion_, distortion))
        emit distortionChanged();
}

void AppModel::setXyPhase(const std::optional<Phase>& phase)
{
    xyPhase_ = phase;
    emit xyPhaseChanged();
}

void AppModel::setDisplaySummary(const QString& summary)
{
    if (assign(displaySummary_, summary))
        emit displaySummaryChanged();
}

void AppModel::setSheet(const std::optional<Sheet>& sheet)
{
    if (assign(sheet_, sheet))
        emit sheetChanged();
}

// The same sentence set twice in a row signals once; to announce it again, the notice must be
// cleared in between.
void AppModel::setNotice(const std::optional<QString>& notice)
{
    if (assign(notice_, notice))
        emit noticeChanged();
}

void AppModel::setShowInspector(bool show)
{
    if (assign(showInspector_, show))
        emit showInspectorChanged();
}

void AppModel::setAllowFullLevel(bool allow)
{
    if (assign(allowFullLevel_, allow))
        emit allowFullLevelChanged();
    if (persist_)
        defaults_->setValue("live.allowFullLevel", allow);
    // Needs the new flag already stored, since generatorLevelCap reads it. The new cap thus
    // reaches the renderer without waiting for a change of the setup.
    applyGenerator(false);
}

void AppModel::setGeneratorWarningAccepted(bool accepted)
{
    if (assign(generatorWarningAccepted_, accepted))
        emit generatorWarningAcceptedChanged();
    if (persist_)
        defaults_->setValue("live.generatorWarningAccepted", accepted);
}

void AppModel::setOnboardingDone(bool done)
{
    if (assign(onboardingDone_, done))
        emit onboardingDoneChanged();
    if (persist_)
        defaults_->setValue("live.onboardingDone", done);
}

void AppModel::setLoudnessReading(const std::optional<SonivetKit::LiveLoudnessReading>& reading)
{
    if (assign(loudnessReading_, reading))
        emit loudnessReadingChanged();
}

} // namespace Vantro
