#pragma once

#include "Vantro/Audio/AudioDevice.h"
#include "Vantro/Audio/ScopeEngine.h"
#include "Vantro/Audio/ServerLink.h"
#include "Vantro/Model/HelpTopic.h"
#include "Vantro/Model/InputSource.h"
#include "Vantro/Model/InputState.h"
#include "Vantro/Model/Persistence.h"
#include "Vantro/Model/Sheet.h"

#include "Platform/Desktop/Panels.h"
#include "ScopeKit/Acquirer.h"
#include "ScopeKit/BodePoint.h"
#include "ScopeKit/CalibrationProfile.h"
#include "ScopeKit/DemoSignal.h"
#include "ScopeKit/Distortion.h"
#include "ScopeKit/GeneratorRenderer.h"
#include "ScopeKit/ReferenceTrace.h"
#include "ScopeKit/ScopeSetup.h"
#include "ScopeKit/WaveformStats.h"
#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/LiveLoudness.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ScopeKit {
class SampleRing;
}

namespace Vantro {

class BodeSweepTask;
class DemoFeeder;
class FilePlayer;
class GeneratorOutput;
class LiveInput;
class ReferenceStore;

// The one model of Live mode: the instrument's current setup, its input source
// and input state, the devices, the saved setups, references and calibration
// profiles, what the status tick publishes, the sheet and notice the root view
// shows, and the engines that do the work. Main thread only; the audio threads
// are reached only through the sample ring and the two command mailboxes.
//
// Each observed field has a change signal sent only when a write changes the
// value (`inputChannels` and `xyPhase` on every write). A setter's effects
// (saving, persisting a default, re-sending the generator) run on every write.
class AppModel : public QObject {
    Q_OBJECT
public:
    using Pair = std::pair<int, int>;
    using Phase = std::pair<double, double>; // (Hz, degrees of channel 2 against channel 1)

    // With `persist` off nothing is read or written: no user default, no list file.
    explicit AppModel(bool persist, QObject* parent = nullptr);
    ~AppModel() override;

    bool persist() const { return persist_; }

    // Host hooks, set by the controller.
    std::function<void(HelpTopic)> onHelp = [](HelpTopic) {};
    std::function<void()> onSettings = [] {};
    std::function<SonivetKit::DeliverySpec()> spec = [] { return SonivetKit::DeliverySpec::ebuR128(); };
    // The open panel of openAudioFile; the shell fills it, tests script it.
    Desktop::Panels panels;

    // Engines.
    ScopeEngine& engine() { return engine_; }
    const ScopeEngine& engine() const { return engine_; }
    ScopeKit::GeneratorRenderer& generatorRenderer() { return generatorRenderer_; }
    // Made on first use on the sound-server connection; none while there is no server.
    GeneratorOutput* output();
    // The sound server Live works with; none until Live has first connected.
    AudioServer* server() const { return serverLink_.server(); }
    LiveInput* live() const { return live_.get(); }
    DemoFeeder* demo() const { return demo_.get(); }
    FilePlayer* player() const { return player_.get(); }
    SonivetKit::LiveLoudness& loudness() { return loudness_; }
    // The ring frame the next loudness feed starts from.
    void setLoudnessRead(std::int64_t frame) { loudnessRead_ = frame; }
    bool started() const { return started_; }

    // Observed settings and state.
    const ScopeKit::ScopeSetup& setup() const { return setup_; }
    void setSetup(const ScopeKit::ScopeSetup& setup);
    bool running() const { return running_; }
    void setRunning(bool running);
    bool generatorOn() const { return generatorOn_; }
    void setGeneratorOn(bool on);
    const InputSource& source() const { return source_; }
    void setSource(const InputSource& source);
    const std::vector<AudioDevice>& devices() const { return devices_; }
    void setDevices(const std::vector<AudioDevice>& devices);
    // Reads the device list anew from the sound server (empty without one); the
    // read runs on the server's queue, and a failed or late one keeps the list.
    // then, when given, runs on the main thread once the answer is in.
    void refreshDevices(std::function<void()> then = {});
    const InputState& inputState() const { return inputState_; }
    void setInputState(const InputState& state);
    const Pair& inputChannels() const { return inputChannels_; }
    void setInputChannelsValue(const Pair& channels);
    const std::optional<std::string>& outputDeviceUID() const { return outputDeviceUID_; }
    void setOutputDeviceUID(const std::optional<std::string>& uid);
    const std::vector<ScopeKit::ScopeSetup>& setups() const { return setups_; }
    void setSetups(const std::vector<ScopeKit::ScopeSetup>& setups);
    const std::vector<ScopeKit::ReferenceTrace>& references() const { return references_; }
    void setReferences(const std::vector<ScopeKit::ReferenceTrace>& references);
    const std::map<QString, ScopeKit::CalibrationProfile>& profiles() const { return profiles_; }
    void setProfiles(const std::map<QString, ScopeKit::CalibrationProfile>& profiles);
    const std::vector<ScopeKit::BodePoint>& bodePoints() const { return bodePoints_; }
    // Points set are taken as measured from the current source.
    void setBodePoints(const std::vector<ScopeKit::BodePoint>& points);
    // The source the last sweep measured (meaningful while it has points).
    const InputSource& bodeSource() const { return bodeSource_; }
    bool bodeRunning() const { return bodeRunning_; }
    void setBodeRunning(bool running);
    double bodeProgress() const { return bodeProgress_; }
    void setBodeProgress(double progress);
    const std::optional<QString>& bodeError() const { return bodeError_; }
    void setBodeError(const std::optional<QString>& error);
    // The running or last sweep; replaced by each start, never cleared.
    BodeSweepTask* bodeTask() const { return bodeTask_.get(); }
    ScopeKit::AcquisitionStatus status() const { return status_; }
    void setStatus(ScopeKit::AcquisitionStatus status);
    double triggerRate() const { return triggerRate_; }
    void setTriggerRate(double rate);
    const std::array<bool, 2>& clipping() const { return clipping_; }
    void setClipping(const std::array<bool, 2>& clipping);
    const std::array<double, 2>& peakLevels() const { return peakLevels_; }
    void setPeakLevels(const std::array<double, 2>& levels);
    const std::array<std::optional<ScopeKit::WaveformStats>, 2>& stats() const { return stats_; }
    void setStats(const std::array<std::optional<ScopeKit::WaveformStats>, 2>& stats);
    const std::array<std::optional<ScopeKit::DistortionResult>, 2>& distortion() const { return distortion_; }
    void setDistortion(const std::array<std::optional<ScopeKit::DistortionResult>, 2>& distortion);
    const std::optional<Phase>& xyPhase() const { return xyPhase_; }
    void setXyPhase(const std::optional<Phase>& phase);
    const QString& displaySummary() const { return displaySummary_; }
    void setDisplaySummary(const QString& summary);
    const std::optional<Sheet>& sheet() const { return sheet_; }
    void setSheet(const std::optional<Sheet>& sheet);
    const std::optional<QString>& notice() const { return notice_; }
    void setNotice(const std::optional<QString>& notice);
    bool showInspector() const { return showInspector_; }
    void setShowInspector(bool show);
    bool allowFullLevel() const { return allowFullLevel_; }
    void setAllowFullLevel(bool allow);
    bool generatorWarningAccepted() const { return generatorWarningAccepted_; }
    void setGeneratorWarningAccepted(bool accepted);
    bool onboardingDone() const { return onboardingDone_; }
    void setOnboardingDone(bool done);
    const std::optional<SonivetKit::LiveLoudnessReading>& loudnessReading() const { return loudnessReading_; }
    void setLoudnessReading(const std::optional<SonivetKit::LiveLoudnessReading>& reading);

    // Carrying the setup into the engines.
    void applySetupToAcquirer();
    void applyGenerator(bool restart = false);
    // The highest level the generator plays: 0 dBFS with full level allowed, else −6.
    double generatorLevelCap() const;
    void scheduleSave();
    void saveCurrentSetup();
    void loadLists();
    std::vector<AudioDevice> inputDevices() const;
    std::vector<AudioDevice> outputDevices() const;
    std::optional<AudioDevice> currentInputDevice() const;

    // Lifecycle and status tick.
    void start();
    void stop();
    void shutdown();
    void statusTick();
    void updateLoudness();
    QString makeDisplaySummary() const;
    QString statusText() const;

    // Input switching. startInput stops whatever runs and starts the source now;
    // queueStartInput asks for it on the main thread's next turn.
    void startInput();
    void queueStartInput();
    void stopInput();
    void deviceListChanged();
    void deviceChanged();

    // Sources.
    void openAudioFile();
    void selectSource(const InputSource& source);
    void chooseDemoSignal(ScopeKit::DemoSignal signal);
    QString sourceName() const;
    void setInputChannels(int first, int second);

    // Generator.
    void turnGenerator(bool on);
    void startGeneratorOutput();
    void setOutputDevice(const std::optional<std::string>& uid);
    QString outputDeviceName();
    double generatorSampleRate();

    // Acquisition.
    void runStop();
    void singleShot();
    void triggerLevelTo50();
    void autoSet();

    // Calibration.
    // The calibration profile of the current source: a device's uid, "demo" for the demo and a file.
    QString profileId() const;
    ScopeKit::ChannelCalibration channelCalibration(int channel) const;
    void storeCalibration(int channel, const ScopeKit::ChannelCalibration& calibration);
    void saveCalibrations();
    std::vector<ScopeKit::CalibrationProfile> sortProfilesById() const;

    // Setups and references.
    void saveSetup(const QString& name);
    void loadSetup(const ScopeKit::ScopeSetup& saved);
    void deleteSetup(const QUuid& id);
    void renameSetup(const QUuid& id, const QString& name);
    // False only when the write failed (the notice then says why).
    bool writeSetups();
    void keepReference(int channel);
    void deleteReference(const QUuid& id);
    void toggleReferenceVisibility(const QUuid& id);
    // Saves the list off the main thread; `saved` runs once it is written (at
    // once without persistence), and a failure sets the notice instead.
    void writeReferences(std::function<void()> saved = {});
    // The references are being read or written.
    bool referencesPending() const;

    // Exports: each refuses in the notice when there is nothing to export, asks
    // for a destination, writes the file and reports the outcome in the notice.
    void exportImage();
    void exportTraceCSV();
    void exportSpectrumCSV();
    void exportBodeCSV();
    void exportMeasurementsCSV();
    void exportPDFReport();
    // The save panel of an export, offering the default name of that kind; none when cancelled.
    std::optional<std::filesystem::path> showSavePanel(const QString& kind, Desktop::ContentType type);
    // Refuses with a sentence in bodeError (or asks for the generator warning),
    // or starts a sweep of the setup's plan.
    void startBodeSweep();
    // Cancels the running sweep's task, if any; the sweep then reports its own stop.
    void cancelBodeSweep();

signals:
    void setupChanged();
    void runningChanged();
    void generatorOnChanged();
    void sourceChanged();
    void devicesChanged();
    void inputStateChanged();
    void inputChannelsChanged();
    void outputDeviceUIDChanged();
    // What outputDeviceName() gives may have changed: the server's default output
    // or the device the generator's stream plays on.
    void outputDeviceNameChanged();
    void setupsChanged();
    void referencesChanged();
    void profilesChanged();
    void bodePointsChanged();
    void bodeRunningChanged();
    void bodeProgressChanged();
    void bodeErrorChanged();
    void statusChanged();
    void triggerRateChanged();
    void clippingChanged();
    void peakLevelsChanged();
    void statsChanged();
    void distortionChanged();
    void xyPhaseChanged();
    void displaySummaryChanged();
    void sheetChanged();
    void noticeChanged();
    void showInspectorChanged();
    void allowFullLevelChanged();
    void generatorWarningAcceptedChanged();
    void onboardingDoneChanged();
    void loudnessReadingChanged();

private:
    void setupDidSet(const ScopeKit::ScopeSetup& previous);
    // The generator off, with the reason in the notice.
    void generatorOutputFailed(const QString& error);
    // The generator that played has stopped (libpulse's error number): off, with why.
    void generatorStopped(int error);
    // Starts the output on the chosen device, or the default output.
    void startGeneratorOutputOn(const std::optional<AudioDevice>& target);
    // The sentence for a failure that is the server's (not running, not
    // answering), or empty when the server stands and answered.
    QString serverTrouble(int error) const;
    // Part of the status tick: a running input from which no audio has arrived
    // for as long as the Bode sweep waits says so in the notice, which goes
    // again once audio arrives.
    void watchArrivals();
    void restoreDefaults();
    // Runs an export's write to the path and reports it in the notice.
    void reportExport(const std::filesystem::path& path, const std::function<void()>& write);
    // Runs a list file's save when persisting; a failure sets the notice. False only when it failed.
    bool writeListFile(const std::function<void()>& save);
    void saveFailed(const QString& reason);
    // The launch notice's piece for a list file that could not be read.
    static QString damagedListPiece(const QString& what, const std::optional<std::filesystem::path>& movedTo);
    // Reads the references off the main thread; the launch's notice pieces of
    // the lists read before and after them frame any of theirs.
    void loadReferences(const QStringList& before, const QStringList& after);
    // The sound-server layer's hooks: nothing may use an old server's connection
    // once it goes; a new server is watched and its device list read.
    void serverDropping();
    void serverConnected();
    void watchDevices();
    void startDevice(std::uint64_t number);
    void startFile();
    void startDemo();

    bool persist_;
    ScopeEngine engine_{48000};
    ScopeKit::GeneratorRenderer generatorRenderer_;
    SonivetKit::LiveLoudness loudness_{2, 48000};
    std::shared_ptr<ScopeKit::SampleRing> loudnessRing_;
    std::int64_t loudnessRead_ = 0;
    bool started_ = false;
    std::unique_ptr<QSettings> defaults_;
    // The last save of the current setup failed, and the user was told once.
    bool setupSaveFailed_ = false;
    Persistence files_;
    std::unique_ptr<ReferenceStore> referenceStore_;
    // Present while the references are read: the writes asked meanwhile, done after.
    std::optional<std::vector<std::function<void()>>> writesAfterLoad_;
    QTimer statusTimer_;
    QTimer saveTimer_;

    // The sound server and what runs on it; the server may be absent or die.
    ServerLink serverLink_{[this] { serverDropping(); }, [this] { serverConnected(); }};
    std::optional<AudioServer::Listeners> deviceWatch_;
    std::optional<std::pair<std::uint32_t, AudioServer::Listeners>> inputWatch_;
    std::unique_ptr<GeneratorOutput> output_;
    std::shared_ptr<LiveInput> live_; // opened on the server's queue, then held here alone
    std::unique_ptr<DemoFeeder> demo_;
    std::unique_ptr<FilePlayer> player_;
    // Raised by every start, queued or run, and every stop: a queued start or an
    // input's event from an older number is stale and dropped.
    std::uint64_t startNumber_ = 0;
    // Raised by every start of the output: an answer from an older one is dropped.
    std::uint64_t outputStarts_ = 0;
    // The server's default output, as its last answered read named it.
    std::optional<std::string> defaultOutputName_;
    // The input's ring total when it last grew, when, and whether its stall was told.
    struct Arrivals {
        std::int64_t total;
        std::chrono::steady_clock::time_point since;
        bool told = false;
    };
    std::optional<Arrivals> arrivals_;

    ScopeKit::ScopeSetup setup_;
    bool running_ = true;
    bool generatorOn_ = false;
    InputSource source_;
    std::vector<AudioDevice> devices_;
    InputState inputState_;
    Pair inputChannels_{0, 1};
    std::optional<std::string> outputDeviceUID_;
    std::vector<ScopeKit::ScopeSetup> setups_;
    std::vector<ScopeKit::ReferenceTrace> references_;
    std::map<QString, ScopeKit::CalibrationProfile> profiles_;
    std::vector<ScopeKit::BodePoint> bodePoints_;
    InputSource bodeSource_;
    bool bodeRunning_ = false;
    double bodeProgress_ = 0;
    std::optional<QString> bodeError_;
    std::unique_ptr<BodeSweepTask> bodeTask_;
    ScopeKit::AcquisitionStatus status_ = ScopeKit::AcquisitionStatus::waiting;
    double triggerRate_ = 0;
    std::array<bool, 2> clipping_{false, false};
    std::array<double, 2> peakLevels_{-120, -120};
    std::array<std::optional<ScopeKit::WaveformStats>, 2> stats_;
    std::array<std::optional<ScopeKit::DistortionResult>, 2> distortion_;
    std::optional<Phase> xyPhase_;
    QString displaySummary_;
    std::optional<Sheet> sheet_;
    std::optional<QString> notice_;
    bool showInspector_ = true;
    bool allowFullLevel_ = false;
    bool generatorWarningAccepted_ = false;
    bool onboardingDone_ = false;
    std::optional<SonivetKit::LiveLoudnessReading> loudnessReading_;
};

} // namespace Vantro
