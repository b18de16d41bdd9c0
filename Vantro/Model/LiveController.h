#pragma once

#include "Vantro/Model/AppModel.h"
#include "Vantro/Model/LiveAction.h"
#include "Vantro/Model/LiveHost.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>

namespace Vantro {

// How the shell runs Live: it configures the module once, makes one controller
// with the host services only it can give, and calls it when its window enters
// or leaves Live, when the application quits, and from its menus. Main thread only.
class LiveController : public QObject {
    Q_OBJECT
public:
    // The product name users see and the folder below the user's data folder
    // that holds Live's folder; once, before the first controller.
    static void configure(const QString& productName, const QString& supportFolderName);

    LiveController(LiveHost host, bool persist, QObject* parent = nullptr);

    AppModel& model() { return model_; }
    const LiveHost& host() const { return host_; }

    void start() { model_.start(); }
    void stop() { model_.stop(); }
    void shutdown() { model_.shutdown(); }
    // Plays the file in Live; the shell shows Live first, so it starts at once.
    void openFile(const std::filesystem::path& url);
    void perform(const LiveAction& action);

    // Whether the shell's "Export Bode Sweep as CSV…" applies.
    bool hasBodePoints() const { return !model_.bodePoints().empty(); }
    // False only while the input runs with one channel.
    bool hasSecondChannel() const;

    // What a host may ask beyond its menus.
    std::optional<std::filesystem::path> fileURL() const;
    QString sourceName() const { return model_.sourceName(); }
    bool running() const { return model_.running(); }
    bool generatorOn() const { return model_.generatorOn(); }
    bool bodeRunning() const { return model_.bodeRunning(); }
    bool sheetShown() const { return model_.sheet().has_value(); }
    void closeSheet() { model_.setSheet(std::nullopt); }
    // Shows Live and offers the safety steps of the onboarding again.
    void showSafetySteps();

private:
    LiveHost host_;
    AppModel model_;
};

} // namespace Vantro
