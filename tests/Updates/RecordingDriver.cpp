#include "RecordingDriver.h"

#include <algorithm>

using namespace Updates;

int RecordingDriver::count(const std::string& event) const
{
    return int(std::count(events.begin(), events.end(), event));
}

void RecordingDriver::permissionRequest(std::function<void(bool)> reply)
{
    events.push_back("permissionRequest");
    reply(allowChecks);
}

void RecordingDriver::checkStarted(Callback cancelCheck)
{
    events.push_back("checkStarted");
    cancel = cancelCheck;
}

void RecordingDriver::updateFound(const Item& item, const State& state, ReplyCallback reply)
{
    static const char* stages[] = {"notDownloaded", "downloaded", "installing"};
    events.push_back("updateFound " + item.version.toStdString() + " " + stages[int(state.stage)]
                     + (state.userInitiated ? " user" : " background"));
    if (holdOffer)
        heldReply = reply;
    else
        reply(offerReply);
}

void RecordingDriver::updateNotFound(const Error&, Callback acknowledge)
{
    events.push_back("updateNotFound");
    acknowledge();
}

void RecordingDriver::updaterError(const Error& error, Callback acknowledge)
{
    events.push_back("updaterError");
    lastError = error;
    acknowledge();
}

void RecordingDriver::downloadStarted(Callback cancelDownload)
{
    events.push_back("downloadStarted");
    cancel = cancelDownload;
}

void RecordingDriver::expectedLength(qint64 bytes)
{
    events.push_back("expectedLength " + std::to_string(bytes));
    if (cancelAt == "expectedLength")
        cancel();
}

void RecordingDriver::dataReceived(qint64 bytes)
{
    bytesReceived += bytes;
}

void RecordingDriver::extractionStarted()
{
    events.push_back("extractionStarted");
    if (cancelAt == "extractionStarted")
        cancel();
}

void RecordingDriver::extractionProgress(double) {}

void RecordingDriver::readyToInstall(const Updates::Item&, ReplyCallback reply)
{
    events.push_back("readyToInstall");
    reply(readyReply);
}

void RecordingDriver::installing(bool, Callback)
{
    events.push_back("installing");
}

void RecordingDriver::installedAndRelaunched(bool relaunched, Callback acknowledge)
{
    events.push_back(relaunched ? "installedAndRelaunched" : "installed");
    acknowledge();
}

void RecordingDriver::bringToFront()
{
    events.push_back("bringToFront");
}

void RecordingDriver::endInstallation()
{
    events.push_back("endInstallation");
}
