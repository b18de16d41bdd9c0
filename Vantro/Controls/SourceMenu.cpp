/*
 * A menu button that shows the current source and offers others. Its items only call the model;
 * the model's signals then lead back to showSource for the button and the file item, showDevices
 * for the device items and showChecks for the ticks. deviceItems_ and shownDevices_ run parallel,
 * and showChecks pairs them by index, so they must change together.
 */
#include "Vantro/Controls/SourceMenu.h"

#include "Vantro/Controls/SourceSymbol.h"
#include "Vantro/Model/AppModel.h"

#include <QActionGroup>
#include <QMenu>

namespace Vantro {

namespace {

using ScopeKit::DemoSignal;

// A name from outside shown as it stands: "&" would mark a mnemonic.
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

SourceMenu::SourceMenu(AppModel& model, QWidget* parent)
    : MenuButton(sourceSymbol(model.source().kind), model.sourceName(), parent), model_(model),
      sources_(new QActionGroup(this))
{
    setToolTip(tr("Choose the input"));
    QMenu* items = menu();

    items->addSection(tr("Demo signals (no hardware)"));
    const std::pair<DemoSignal, QString> titles[] = {
        {DemoSignal::sine, tr("Sine, 1 kHz (two phases)")},
        {DemoSignal::square, tr("Square, 500 Hz, and an RC filter")},
        {DemoSignal::noise, tr("Noise with two tones")},
        {DemoSignal::lissajous, tr("Lissajous, 3:2")},
        {DemoSignal::distorted, tr("Distorted sine (THD)")},
        {DemoSignal::burst, tr("Tone bursts (holdoff)")},
        {DemoSignal::loopback, tr("Generator → demo circuit")},
    };
    for (const auto& [signal, title] : titles) {
        QAction* item = choice(title, [this, signal] { model_.chooseDemoSignal(signal); });
        items->addAction(item);
        demos_.emplace_back(signal, item);
    }

    items->addSection(tr("Audio file"));
    // The playing file is named, not offered: choosing it again would do nothing.
    file_ = items->addAction(QString());
    // Checkable and in the group with the demo and device items, so that a playing file can hold
    // the tick.
    file_->setCheckable(true);
    file_->setEnabled(false);
    sources_->addAction(file_);
    items->addAction(tr("Open an Audio File…"), this, [this] { model_.openAudioFile(); });

    items->addSection(tr("Audio inputs"));
    noInputs_ = items->addAction(tr("No audio inputs found"));
    noInputs_->setEnabled(false);
    // Kept as the anchor showDevices inserts before, which holds the devices in list order within
    // their section.
    devicesEnd_ = items->addSeparator();
    items->addAction(tr("Refresh Device List"), this, [this] { model_.refreshDevices(); });
    items->addAction(tr("Device Report…"), this, [this] { model_.setSheet(Sheet::deviceReport()); });

    connect(&model_, &AppModel::sourceChanged, this, [this] {
        showSource();
        showChecks();
    });
    connect(&model_, &AppModel::devicesChanged, this, [this] {
        showSource();
        showDevices();
    });
    // The demo signal is part of the setup, so changing it moves the tick even when the source
    // stays a demo.
    connect(&model_, &AppModel::setupChanged, this, &SourceMenu::showChecks);
    showSource();
    showDevices();
    showChecks();
}

// Makes the item but does not place it; the caller adds it where it belongs. triggered comes from
// the user and not from setChecked, so updating the ticks cannot choose a source.
QAction* SourceMenu::choice(const QString& title, std::function<void()> choose)
{
    auto* item = new QAction(title, menu());
    item->setCheckable(true);
    sources_->addAction(item);
    connect(item, &QAction::triggered, this, std::move(choose));
    return item;
}

void SourceMenu::showSource()
{
    const QString name = model_.sourceName();
    setText(menuText(name));
    setAccessibleName(tr("Input: %1").arg(name));
    setSymbol(sourceSymbol(model_.source().kind));
    const InputSource& source = model_.source();
    const bool file = source.kind == InputSource::Kind::file;
    if (file)
        file_->setText(menuText(QString::fromStdString(source.url.filename().string())));
    file_->setVisible(file);
    file_->setChecked(file);
}

// The device items are made anew only when the input devices change: the
// device list also changes when an output device does.
void SourceMenu::showDevices()
{
    // An empty list on the first call equals the empty shownDevices_ and returns early, leaving
    // the "No audio inputs found" item visible as it was made.
    std::vector<AudioDevice> devices = model_.inputDevices();
    if (devices == shownDevices_)
        return;
    // Removing an action does not delete it, as the menu stays its parent. deleteLater waits for
    // the event loop, so an item still delivering its triggered signal is not destroyed under it.
    for (QAction* item : std::as_const(deviceItems_)) {
        menu()->removeAction(item);
        item->deleteLater();
    }
    deviceItems_.clear();
    shownDevices_ = std::move(devices);
    for (const AudioDevice& device : shownDevices_) {
        // The handler captures its own copy of the uid, since shownDevices_ is replaced when the
        // list changes.
        const std::string uid = device.uid;
        const QString title = tr("%1 (%2 in)").arg(menuText(QString::fromStdString(device.name)),
                                                   QString::number(device.inputChannels));
        QAction* item = choice(title, [this, uid] { model_.selectSource(InputSource::device(uid)); });
        menu()->insertAction(devicesEnd_, item);
        deviceItems_ << item;
    }
    noInputs_->setVisible(shownDevices_.empty());
    // New items start without a tick, so the current device's has to be set again.
    showChecks();
}

void SourceMenu::showChecks()
{
    const InputSource& source = model_.source();
    // Both tests are needed: the setup holds a demo signal while a device or file is the source
    // too.
    for (const auto& [signal, item] : demos_)
        item->setChecked(source.kind == InputSource::Kind::demo && model_.setup().demo == signal);
    for (qsizetype i = 0; i < deviceItems_.size(); ++i)
        deviceItems_[i]->setChecked(source.kind == InputSource::Kind::device && source.uid == shownDevices_[size_t(i)].uid);
}

} // namespace Vantro
