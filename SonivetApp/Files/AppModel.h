#pragma once

#include "SonivetApp/Files/AlertInfo.h"
#include "SonivetApp/Files/FileItem.h"
#include "SonivetApp/Files/HelpPage.h"
#include "SonivetApp/Files/Mode.h"

#include "Platform/Desktop/Panels.h"

#include "Vantro/Model/LiveController.h"

#include "SonivetKit/DeliverySpec.h"
#include "SonivetKit/FixCopy.h"
#include "SonivetKit/ReportPdf.h"
#include "SonivetKit/ReportRow.h"
#include "SonivetKit/Verdict.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QThreadPool>
#include <QUuid>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace SonivetApp {

// The one model of Files mode: the file list with its readings and fix states,
// the selection, the notice and the alert, the chosen preset and the settings,
// the measuring and fix work, the requests for the help and settings windows,
// and the Live controller. Every Files view, the menus and the shell read and
// change this object, on the main thread only.
//
// Each observed field has a change signal that is emitted only when a set
// changes the value; `alert` and the two request counters always notify. The
// file work runs on the model's worker threads and comes back to the main
// thread before it touches the model. Destroying the model stops that work at
// the next block and waits for it, so quitting never leaves a partial copy.
class AppModel : public QObject {
    Q_OBJECT
public:
    // With `persist` off the model neither reads nor writes its settings.
    explicit AppModel(bool persist, QObject* parent = nullptr);
    ~AppModel() override;

    bool persist() const { return persist_; }

    Mode mode() const { return mode_; }
    // A change is stored, then starts or stops Live.
    void setMode(Mode mode);

    // Built on first use and kept.
    Vantro::LiveController& live();
    static std::unique_ptr<Vantro::LiveController> makeLiveController(AppModel& model);

    bool showWelcome() const { return showWelcome_; }
    void setShowWelcome(bool show);
    qint64 welcomeSeen() const { return welcomeSeen_; }
    void setWelcomeSeen(qint64 seen);

    // To ask for the help window: set the page, then raise the request.
    const HelpPage& helpPage() const { return helpPage_; }
    void setHelpPage(const HelpPage& page);
    int helpRequest() const { return helpRequest_; }
    void raiseHelpRequest();
    int settingsRequest() const { return settingsRequest_; }

    const std::vector<FileItem>& items() const { return items_; }
    const QSet<QUuid>& selection() const { return selection_; }
    void setSelection(const QSet<QUuid>& selection);
    const std::optional<std::string>& notice() const { return notice_; }
    void setNotice(const std::optional<std::string>& notice);
    const std::optional<AlertInfo>& alert() const { return alert_; }
    void setAlert(const std::optional<AlertInfo>& alert);
    bool dropTargeted() const { return dropTargeted_; }
    void setDropTargeted(bool targeted);

    const std::string& specID() const { return specID_; }
    void setSpecID(const std::string& id);
    // The preset named by specID, else EBU R 128; looked up on every call.
    const SonivetKit::DeliverySpec& currentPreset() const;
    bool dualMono() const { return dualMono_; }
    // A change measures the whole list again.
    void setDualMono(bool dualMono);
    // Where fixed copies go; none means next to each source file.
    const std::optional<std::filesystem::path>& outputFolder() const { return outputFolder_; }
    void setOutputFolder(const std::optional<std::filesystem::path>& folder);

    // Asks for the settings window on this tab ("general", "live", "privacy").
    // The window opening on the request brings the application to the front.
    void openSettings(const QString& tab);
    // The same on the tab the window showed last ("general" at first).
    void openSettings();
    // Plays the first listed of these files in Live, switching to Live first.
    void openInLive(const QSet<QUuid>& ids);

    Desktop::Panels panels;

    // Adding and measuring.
    void add(const std::vector<std::filesystem::path>& urls);
    void chooseFiles();
    void remove(const QSet<QUuid>& ids);
    void clearList();
    // Every reading back to waiting, every fix state dropped, measured again.
    void measureAll();
    // Whether any file waits or is being measured.
    bool isMeasuring() const;
    void cancelMeasuring();
    void startMeasuring();
    // Raised whenever measuring is cancelled; results of older runs are dropped.
    int generation() const { return generation_; }
    // Applies a reading of the run of `generation` to the item with this id,
    // unless the run is stale, the item is gone, or it is progress that comes
    // after the item's result.
    void applyReading(const QUuid& id, int generation, const FileItem::Reading& reading,
                      const std::optional<std::string>& format);
    // How many files are measured at once with this many processors.
    static int measuringWidth(int processors);
    // The threads that measure files and write copies. What they send back
    // arrives through the event loop; waiting for them shows what is in flight.
    QThreadPool& workers() { return workers_; }

    // Export and the file manager.
    void chooseOutputFolder();
    // Reveals the listed files (a fixed copy in place of its source when the
    // copy was made for the current preset).
    void showInFinder(const QSet<QUuid>& ids);
    std::vector<SonivetKit::ReportRow> reportRows() const;
    std::string reportFileName() const;
    void exportCSV();
    void exportPDF();
    // Draws the PDF report; it throws Report::PdfError when no document could
    // be drawn, which no real input brings about, so a test puts a failing one here.
    std::function<decltype(SonivetKit::Report::pdf)> drawPdf = SonivetKit::Report::pdf;
    // Asks where to save and writes the bytes atomically; a failure shows the
    // alert "Couldn’t save the report".
    void saveReport(const QByteArray& bytes, Desktop::ContentType type, const std::string& suggestedName);

    // Fixing.
    // One copy to write: gain alone without a ceiling, else through the limiter.
    struct FixJob {
        QUuid id;  // of the item the copy is for
        std::filesystem::path url;
        double gain = 0;                  // dB
        std::optional<std::string> note;  // of a gain-only plan
        std::optional<double> ceiling;    // dBTP
    };
    // The item's reading judged against the current preset; none unless measured.
    std::optional<SonivetKit::Verdict> verdict(const FileItem& item) const;
    // The failing files among the selected ones, or among all when nothing is selected.
    std::vector<FileItem> fixableItems() const;
    // Plans every fixable file, then writes the copies one at a time off the
    // main thread and sums the run up in an alert. Returns at once; does
    // nothing while a run is going.
    void fix();
    // True while fixed copies are being written.
    bool fixing() const { return fixing_; }

signals:
    void modeChanged();
    void showWelcomeChanged();
    void welcomeSeenChanged();
    void helpPageChanged();
    void helpRequestChanged();
    void settingsRequestChanged();
    void itemsChanged();
    void selectionChanged();
    void noticeChanged();
    void alertChanged();
    void dropTargetedChanged();
    void specIDChanged();
    void dualMonoChanged();
    void outputFolderChanged();
    void fixingChanged();

private:
    // One measuring run. It is the model's measureTask while it is current;
    // cancelling it stops its workers and forgets it, and the raised
    // generation makes whatever it still sends stale.
    struct MeasuringRun {
        int generation;         // of the model when the run started
        bool dualMono;          // the setting the run measures with
        int width;              // files measured at once, at most
        int running = 0;        // measurements started and not yet ended, removed files included
        std::stop_source stop;  // reaches the workers between blocks
    };

    // One fix run, working from what was true when Fix was pressed: a later
    // change of the preset or the output folder changes neither its copies
    // nor its summary.
    struct FixRun {
        std::vector<FixJob> jobs;
        SonivetKit::DeliverySpec preset;
        std::optional<std::filesystem::path> folder;
        SonivetKit::FixTally tally;
        size_t next = 0;        // the job being written
        std::stop_source stop;  // only quitting stops a run
    };

    // Stores the value and emits `changed` only when it differs; true when it did.
    template <typename T>
    bool change(T& field, const T& value, void (AppModel::*changed)());
    // Applies `edit` to the item with this id, telling observers when it
    // changed; false when no item has the id.
    bool editItem(const QUuid& id, const std::function<void(FileItem&)>& edit);
    // Writes one setting when persisting; an invalid value removes the key.
    void persistValue(const char* key, const QVariant& value);
    void setFixing(bool fixing);

    // Starts measurements of waiting files while the run has room.
    void fill(const std::shared_ptr<MeasuringRun>& run);
    void measure(const std::shared_ptr<MeasuringRun>& run, const QUuid& id, const std::filesystem::path& url);
    void measurementEnded(const std::shared_ptr<MeasuringRun>& run, const QUuid& id,
                          const std::optional<FileItem::Reading>& reading, const std::optional<std::string>& format);

    // The report's Fix column for the item.
    std::optional<std::string> fixText(const FileItem& item) const;

    void startCopy();
    void copyWritten(const SonivetKit::CopyOutcome& outcome);

    const bool persist_;
    const std::unique_ptr<QSettings> defaults_;

    Mode mode_ = Mode::files;
    std::unique_ptr<Vantro::LiveController> live_;
    bool showWelcome_ = false;
    qint64 welcomeSeen_ = 0;
    HelpPage helpPage_;
    int helpRequest_ = 0;
    int settingsRequest_ = 0;
    std::vector<FileItem> items_;
    QSet<QUuid> selection_;
    std::optional<std::string> notice_;
    std::optional<AlertInfo> alert_;
    bool dropTargeted_ = false;
    std::string specID_;
    bool dualMono_ = false;
    std::optional<std::filesystem::path> outputFolder_;
    std::shared_ptr<MeasuringRun> measureTask_;
    int generation_ = 0;
    std::unique_ptr<FixRun> fixTask_;
    bool fixing_ = false;

    // Runs the measurements and the copies; its threads post back to this object.
    QThreadPool workers_;
};

} // namespace SonivetApp
