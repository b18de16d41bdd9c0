#include "SonivetApp/LiveController.h"

#include "SonivetApp/Settings.h"

namespace SonivetApp {

LiveController::LiveController(Vantro::LiveHost host, bool persist, QObject* parent)
    : QObject(parent), host_(std::move(host)), persist_(persist)
{
}

void LiveController::start()
{
    if (active_)
        return;
    active_ = true;
    emit started();
}

void LiveController::stop()
{
    if (!active_)
        return;
    active_ = false;
    emit stopped();
}

void LiveController::openFile(const std::filesystem::path& url)
{
    file_ = url;
    if (persist_)
        Settings::store()->setValue("live.source", "demo");
    emit fileOpened();
}

} // namespace SonivetApp
