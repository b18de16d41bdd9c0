// Choosing the input source, the demo signal and the device channels, and
// naming the source for people.
#include "Vantro/Model/AppModel.h"

#include <QVariantList>

#include <algorithm>

namespace Vantro {

void AppModel::openAudioFile()
{
    if (!panels.openAudioFile)
        return;
    const QString message = tr("Choose an audio file to play into the scope (silently, looping).");
    if (auto url = panels.openAudioFile(message.toStdString()))
        selectSource(InputSource::file(*url));
}

void AppModel::selectSource(const InputSource& source)
{
    setSource(source);
    if (persist_)
        defaults_->setValue("live.source", source.persistedText());
    // Before Live starts the choice is only stored: activation starts it.
    if (started_)
        queueStartInput();
}

void AppModel::chooseDemoSignal(ScopeKit::DemoSignal signal)
{
    ScopeKit::ScopeSetup changed = setup_;
    changed.demo = signal;
    setSetup(changed);
    // A running demo takes the new signal through the setup without a restart.
    if (source_.kind != InputSource::Kind::demo)
        selectSource(InputSource::demo());
}

QString AppModel::sourceName() const
{
    switch (source_.kind) {
    case InputSource::Kind::file:
        return QString::fromStdString(source_.url.filename().string());
    case InputSource::Kind::demo:
        return tr("Demo signal");
    case InputSource::Kind::device:
        break;
    }
    if (auto device = currentInputDevice())
        return QString::fromStdString(device->name);
    return tr("Audio input");
}

void AppModel::setInputChannels(int first, int second)
{
    setInputChannelsValue({first, second});
    if (persist_)
        defaults_->setValue("live.inputChannels", QVariantList{first, second});
    // The demo has no device channels; a queued start runs only while Live is started.
    if (source_.kind != InputSource::Kind::demo)
        queueStartInput();
}

} // namespace Vantro
