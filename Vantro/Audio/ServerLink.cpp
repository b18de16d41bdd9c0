/*
 * Keeps a connection to the sound server in place without blocking on retries. The timer calls
 * retry, whose worker connects and posts arrived to the thread of receiver_, where the result is
 * installed. The future attempt_ marks an attempt as pending, and either activate or arrived takes
 * its result, whichever comes first.
 */
#include "Vantro/Audio/ServerLink.h"

#include "Platform/AudioDevices/ServerError.h"

#include <QMetaObject>

namespace Vantro {

namespace {

std::unique_ptr<AudioDevices::Connection> connect()
{
    try {
        return std::make_unique<AudioDevices::Connection>();
    } catch (const AudioDevices::ServerError&) {
        return nullptr;
    }
}

} // namespace

ServerLink::ServerLink(Handler dropping, Handler connected)
    : dropping_(std::move(dropping)), connected_(std::move(connected))
{
    timer_.setInterval(retryInterval);
    QObject::connect(&timer_, &QTimer::timeout, &receiver_, [this] { retry(); });
}

ServerLink::~ServerLink()
{
    // receiver_ is destroyed before attempt_, so the future's own wait would come too late for a
    // worker that still posts to it.
    if (attempt_.valid())
        attempt_.wait();
}

void ServerLink::activate()
{
    active_ = true;
    timer_.start();
    if (stands())
        return;
    // An attempt under way is waited for rather than doubled.
    auto connection = attempt_.valid() ? attempt_.get() : connect();
    if (connection)
        install(std::move(connection));
}

void ServerLink::deactivate()
{
    active_ = false;
    timer_.stop();
}

bool ServerLink::stands() const
{
    return server_ && server_->connection().connected();
}

void ServerLink::retry()
{
    if (stands() || attempt_.valid())
        return;
    attempt_ = std::async(std::launch::async, [this] {
        auto connection = connect();
        // Posted before the future is ready; the get in arrived waits out the short rest.
        QMetaObject::invokeMethod(&receiver_, [this] { arrived(); }, Qt::QueuedConnection);
        return connection;
    });
}

void ServerLink::arrived()
{
    if (!attempt_.valid())
        return; // activate took it
    // Taking the result leaves attempt_ invalid, which lets a later timer tick start a new
    // attempt.
    auto connection = attempt_.get();
    if (!connection || !active_ || stands())
        return;
    install(std::move(connection));
    connected_();
}

void ServerLink::install(std::unique_ptr<AudioDevices::Connection> connection)
{
    if (server_)
        dropping_();
    server_ = std::make_unique<AudioServer>(std::move(connection));
}

} // namespace Vantro
