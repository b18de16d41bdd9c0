/*
 * Lists the model's audio devices as cards and lets the user change the rate and channel inputs of
 * the one in use. Data flows one way: the model's signals run syncDevices() and syncSettings(),
 * which read the model and update the widgets. User choices go to the model or the sound server
 * and return to the widgets through those sync methods. The widgets are all built before the first
 * sync, which uses them without checking.
 */
#include "Vantro/Sheets/DeviceReportSheet.h"

#include "Platform/Desktop/TextStyle.h"
#include "Vantro/Audio/CoreAudioError.h"
#include "Vantro/Components/Picker.h"
#include "Vantro/Components/SelectableLabel.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/AppModel.h"
#include "Vantro/Sheets/DeviceCard.h"
#include "Vantro/Sheets/SheetHost.h"
#include "Platform/Desktop/SheetText.h"

#include <pulse/def.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Vantro {

namespace {

constexpr int sheetWidth = 640;
constexpr int listHeight = 300;
constexpr int cardSpacing = 10;
constexpr int ratePickerWidth = 220;
// The settings block's items lie as far apart as the frame's.
constexpr int itemSpacing = 14;

// "Input 1", "Input 2", … for a device's inputs, each standing for its 0-based index.
PickerItems inputItems(int inputs)
{
    // The label counts from 1 and the data from 0: two inputs give "Input 1" with 0 and "Input 2"
    // with 1. With no inputs the list is empty.
    PickerItems items;
    for (int index = 0; index < inputs; ++index)
        items.emplace_back(DeviceReportSheet::tr("Input %1").arg(index + 1), index);
    return items;
}

} // namespace

DeviceReportSheet::DeviceReportSheet(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : SheetFrame(SheetHost::title(Sheet::deviceReport()), sheetWidth, parent), model_(model),
      dismiss_(std::move(dismiss))
{
    empty_ = Desktop::secondaryParagraph(tr("No audio devices found."), this);
    content()->addWidget(empty_);

    list_ = new QScrollArea(this);
    list_->setAccessibleName(title()->text());
    list_->setFixedHeight(listHeight);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cards = new QWidget(list_);
    cardStack_ = new QVBoxLayout(cards);
    cardStack_->setContentsMargins(0, 0, 0, 0);
    cardStack_->setSpacing(cardSpacing);
    // This stretch must remain the layout's last item: syncDevices() inserts each new card just
    // before it.
    cardStack_->addStretch();
    list_->setWidget(cards);
    // The cards lie on the sheet's own background.
    list_->viewport()->setAutoFillBackground(false);
    cards->setAutoFillBackground(false);
    content()->addWidget(list_);

    // Must come before the first sync, since syncSettings() fills the pickers made here.
    settings_ = makeSettings();
    content()->addWidget(settings_);

    auto* refresh = new QPushButton(tr("Refresh"), this);
    // Return belongs to Done, whichever button has the focus.
    refresh->setAutoDefault(false);
    auto* done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(done);
    content()->addLayout(buttons);
    // Only asks the model to look again; the cards change when devicesChanged arrives.
    connect(refresh, &QPushButton::clicked, this, [this] { model_.refreshDevices(); });
    connect(done, &QPushButton::clicked, this, [this] {
        // Closing may delete this sheet: the action runs from a copy.
        const auto dismiss = dismiss_;
        dismiss();
    });

    // A new source moves the "In use" mark and may change which device the settings describe, so
    // both parts are brought up to date. A change of input channels affects the settings alone and
    // is connected to syncSettings() directly.
    const auto sync = [this] {
        syncDevices();
        syncSettings();
    };
    connect(&model_, &AppModel::devicesChanged, this, sync);
    connect(&model_, &AppModel::sourceChanged, this, sync);
    connect(&model_, &AppModel::inputChannelsChanged, this, &DeviceReportSheet::syncSettings);
    sync();
}

// Builds the block with empty pickers, because their items depend on the device in use;
// syncSettings() supplies them. Just the second channel's row is kept as a member, as it is hidden
// for a device with one input.
QWidget* DeviceReportSheet::makeSettings()
{
    auto* block = new QWidget(this);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(itemSpacing);

    auto* divider = new QFrame(block);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    stack->addWidget(divider);

    settingsTitle_ = new SelectableLabel({}, block);
    settingsTitle_->setFont(Desktop::textFont(Desktop::TextStyle::headline, settingsTitle_->font()));
    settingsTitle_->setWordWrap(true);
    stack->addWidget(settingsTitle_);

    auto* pickers = new QHBoxLayout;
    auto* rateRow = new QWidget(block);
    rateRow->setFixedWidth(ratePickerWidth);
    rate_ = addPicker(*rateRow, tr("Sample rate"), {});
    auto* firstRow = new QWidget(block);
    first_ = addPicker(*firstRow, tr("Channel 1 is"), {});
    secondRow_ = new QWidget(block);
    second_ = addPicker(*secondRow_, tr("Channel 2 is"), {});
    for (QWidget* row : {rateRow, firstRow, secondRow_})
        pickers->addWidget(row, 0, Qt::AlignVCenter);
    pickers->addStretch();
    stack->addLayout(pickers);

    stack->addWidget(Desktop::secondaryParagraph(
        tr("Higher rates show higher frequencies: the spectrum reaches half the sample rate."), block));

    // activated is sent for the user's choices and not for changes made in code. Refilling the
    // pickers in syncSettings() therefore can't send a setting back to the model.
    connect(rate_, &QComboBox::activated, this, [this](int index) { chooseRate(rate_->itemData(index).toInt()); });
    connect(first_, &QComboBox::activated, this, [this](int index) {
        // The model takes both channels together, so the other one is read from it at the moment
        // of the choice and passed back unchanged.
        model_.setInputChannels(first_->itemData(index).toInt(), model_.inputChannels().second);
    });
    connect(second_, &QComboBox::activated, this, [this](int index) {
        model_.setInputChannels(model_.inputChannels().first, second_->itemData(index).toInt());
    });
    return block;
}

// Matches the number of cards to the number of devices, then refills them by position. Going from
// three devices to one deletes the last two cards and rewrites the first, even if it showed
// another device before.
void DeviceReportSheet::syncDevices()
{
    const std::vector<AudioDevice>& devices = model_.devices();
    empty_->setVisible(devices.empty());
    list_->setVisible(!devices.empty());
    while (cards_.size() > devices.size()) {
        // Deleting the widget also takes it out of the layout and its parent. The pointer is then
        // dropped so that cards_ never keeps one to a deleted card.
        delete cards_.back();
        cards_.pop_back();
    }
    while (cards_.size() < devices.size()) {
        cards_.push_back(new DeviceCard(list_->widget()));
        // Before the stretch that keeps the cards at the top; shown now, where
        // the layout would show it only on the event loop's next turn.
        cardStack_->insertWidget(cardStack_->count() - 1, cards_.back());
        cards_.back()->show();
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        cards_[i]->setDevice(devices[i], model_.source() == InputSource::device(devices[i].uid));
}

// Without a current input device the whole block is hidden and its contents are left alone; they
// are filled again before use once there is a device.
void DeviceReportSheet::syncSettings()
{
    const auto device = model_.currentInputDevice();
    settings_->setVisible(device.has_value());
    if (!device)
        return;
    settingsTitle_->setText(tr("%1 settings").arg(QString::fromStdString(device->name)));

    PickerItems rates;
    for (double rate : device->sampleRates)
        rates.emplace_back(rateText(rate), int(rate));
    setPicks(*rate_, rates);
    showPicked(*rate_, int(device->sampleRate));

    const PickerItems inputs = inputItems(device->inputChannels);
    setPicks(*first_, inputs);
    showPicked(*first_, model_.inputChannels().first);
    // With a single input there is nothing to choose for channel 2. Its picker is still filled, so
    // it is ready when the row is shown again.
    secondRow_->setVisible(device->inputChannels > 1);
    setPicks(*second_, inputs);
    showPicked(*second_, model_.inputChannels().second);
}

// Applies the rate on the sound server, not in the model. A failure becomes a notice in the model,
// and the picker is then set from the model again in either case.
void DeviceReportSheet::chooseRate(int rate)
{
    // The device in use at the moment of the choice.
    if (const auto device = model_.currentInputDevice()) {
        try {
            AudioServer* server = model_.server();
            // Having no server is thrown as the same error type as a failed request, so both reach
            // the user through the one handler below.
            if (!server)
                throw CoreAudioError("Setting the sample rate", PA_ERR_CONNECTIONREFUSED);
            setDeviceSampleRate(server->connection(), device->id, rate);
        } catch (const CoreAudioError& error) {
            model_.setNotice(QString::fromStdString(error.what()));
        }
    }
    // The picker shows the rate in the device list, which a refusal leaves as it was.
    syncSettings();
}

} // namespace Vantro
