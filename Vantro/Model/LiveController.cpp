/*
 * Connects the shell to the model: the host's closures are handed over at construction, and later
 * requests from the shell become calls on the model. A menu action either presents a sheet or
 * starts an open, keep or export call, while queries are answered from the model's current state.
 */
#include "Vantro/Model/LiveController.h"

#include "Vantro/Model/LiveConfiguration.h"

namespace Vantro {

void LiveController::configure(const QString& productName, const QString& supportFolderName)
{
    LiveConfiguration::configure(productName, supportFolderName);
}

LiveController::LiveController(LiveHost host, bool persist, QObject* parent)
    : QObject(parent), host_(std::move(host)), model_(persist)
{
    model_.onHelp = host_.help;
    model_.onSettings = host_.settings;
    model_.spec = host_.spec;
}

void LiveController::openFile(const std::filesystem::path& url)
{
    model_.selectSource(InputSource::file(url));
}

// The switch has no default, so a compiler can warn when a new Case is not handled here.
void LiveController::perform(const LiveAction& action)
{
    using Case = LiveAction::Case;
    switch (action.kind()) {
    case Case::keepReference:
        model_.keepReference(action.channel());
        break;
    case Case::saveSetup:
        model_.setSheet(Sheet::saveSetup());
        break;
    case Case::setups:
        model_.setSheet(Sheet::setups());
        break;
    case Case::deviceReport:
        model_.setSheet(Sheet::deviceReport());
        break;
    case Case::openFile:
        model_.openAudioFile();
        break;
    case Case::exportImage:
        model_.exportImage();
        break;
    case Case::exportTrace:
        model_.exportTraceCSV();
        break;
    case Case::exportSpectrum:
        model_.exportSpectrumCSV();
        break;
    case Case::exportBode:
        model_.exportBodeCSV();
        break;
    case Case::exportMeasurements:
        model_.exportMeasurementsCSV();
        break;
    case Case::exportPDF:
        model_.exportPDFReport();
        break;
    }
}

bool LiveController::hasSecondChannel() const
{
    // isMono needs a running input, so an idle, waiting or lost one counts as having a second
    // channel.
    return !model_.inputState().isMono();
}

std::optional<std::filesystem::path> LiveController::fileURL() const
{
    const InputSource& source = model_.source();
    if (source.kind != InputSource::Kind::file)
        return std::nullopt;
    return source.url;
}

void LiveController::showSafetySteps()
{
    // The host may leave show empty, and calling an empty std::function throws
    // std::bad_function_call.
    if (host_.show)
        host_.show();
    model_.setOnboardingDone(false);
    model_.setSheet(Sheet::onboarding());
}

} // namespace Vantro
