#include "SonivetApp/Files/AppModel.h"

#include "Platform/Desktop/Settings.h"

#include "Platform/Desktop/PathText.h"

#include <QPointer>

#include <algorithm>

using SonivetKit::DeliverySpec;

namespace SonivetApp {

AppModel::AppModel(bool persist, QObject* parent)
    : QObject(parent), persist_(persist), defaults_(Desktop::Settings::store())
{
    // The width rule and the one-at-a-time fix run bound the work; the pool
    // never holds work back, so the last blocks of a cancelled run delay nothing.
    workers_.setMaxThreadCount(32);

    if (!persist_) {
        specID_ = DeliverySpec::ebuR128().id;
        welcomeSeen_ = 1;
    } else {
        const auto preset = DeliverySpec::preset(defaults_->value("preset").toString().toStdString());
        specID_ = preset ? preset->id : DeliverySpec::ebuR128().id;
        dualMono_ = defaults_->value("dualMono", false).toBool();
        if (defaults_->contains("outputFolder"))
            outputFolder_ = Desktop::settingPath(defaults_->value("outputFolder"));
        welcomeSeen_ = defaults_->value("welcomeSeen", 0).toLongLong();
        if (const auto mode = Platform::fromRawValue<Mode>(defaults_->value("mode").toString().toStdString()))
            setMode(*mode);
    }
    setShowWelcome(welcomeSeen_ < 1);
}

AppModel::~AppModel()
{
    // Quitting: the workers stop at their next block, a copy being written is
    // removed by its writer, and nothing is left waiting.
    if (measureTask_)
        measureTask_->stop.request_stop();
    if (fixTask_)
        fixTask_->stop.request_stop();
    workers_.waitForDone();
}

template <typename T>
bool AppModel::change(T& field, const T& value, void (AppModel::*changed)())
{
    if (field == value)
        return false;
    field = value;
    emit(this->*changed)();
    return true;
}

bool AppModel::editItem(const QUuid& id, const std::function<void(FileItem&)>& edit)
{
    const auto item = std::ranges::find_if(items_, [&](const FileItem& i) { return i.id == id; });
    if (item == items_.end())
        return false;
    FileItem edited = *item;
    edit(edited);
    if (!(edited == *item)) {
        *item = std::move(edited);
        emit itemsChanged();
    }
    return true;
}

void AppModel::persistValue(const char* key, const QVariant& value)
{
    if (!persist_)
        return;
    if (value.isValid())
        defaults_->setValue(key, value);
    else
        defaults_->remove(key);
}

void AppModel::setMode(Mode mode)
{
    if (!change(mode_, mode, &AppModel::modeChanged))
        return;
    persistValue("mode", QString::fromUtf8(Platform::rawValue(mode)));
    if (mode == Mode::live)
        live().start();
    else
        live().stop();
}

Vantro::LiveController& AppModel::live()
{
    if (!live_)
        live_ = makeLiveController(*this);
    return *live_;
}

std::unique_ptr<Vantro::LiveController> AppModel::makeLiveController(AppModel& model)
{
    // Live may keep these closures; once the model is gone they do nothing.
    QPointer<AppModel> weak(&model);
    Vantro::LiveHost host{
        .help =
            [weak](Vantro::HelpTopic topic) {
                if (!weak)
                    return;
                weak->setHelpPage(HelpPage::live(topic));
                weak->raiseHelpRequest();
            },
        .settings =
            [weak] {
                if (weak)
                    weak->openSettings("live");
            },
        .spec = [weak] { return weak ? weak->currentPreset() : DeliverySpec::ebuR128(); },
        .show =
            [weak] {
                if (weak)
                    weak->setMode(Mode::live);
            },
    };
    auto controller = std::make_unique<Vantro::LiveController>(std::move(host), model.persist());
    // Live asks for its audio file and where to save its exports through the
    // panels the window fills here.
    auto& panels = controller->model().panels;
    panels.openAudioFile = [weak](const std::string& message) -> std::optional<std::filesystem::path> {
        if (!weak || !weak->panels.openAudioFile)
            return std::nullopt;
        return weak->panels.openAudioFile(message);
    };
    panels.save = [weak](Desktop::ContentType type,
                         const std::string& suggestedName) -> std::optional<std::filesystem::path> {
        if (!weak || !weak->panels.save)
            return std::nullopt;
        return weak->panels.save(type, suggestedName);
    };
    return controller;
}

void AppModel::setShowWelcome(bool show)
{
    change(showWelcome_, show, &AppModel::showWelcomeChanged);
}

void AppModel::setWelcomeSeen(qint64 seen)
{
    change(welcomeSeen_, seen, &AppModel::welcomeSeenChanged);
    persistValue("welcomeSeen", seen);
}

void AppModel::setHelpPage(const HelpPage& page)
{
    change(helpPage_, page, &AppModel::helpPageChanged);
}

void AppModel::raiseHelpRequest()
{
    ++helpRequest_;
    emit helpRequestChanged();
}

void AppModel::setSelection(const QSet<QUuid>& selection)
{
    change(selection_, selection, &AppModel::selectionChanged);
}

void AppModel::setNotice(const std::optional<std::string>& notice)
{
    change(notice_, notice, &AppModel::noticeChanged);
}

void AppModel::setAlert(const std::optional<AlertInfo>& alert)
{
    alert_ = alert;
    emit alertChanged();
}

void AppModel::setDropTargeted(bool targeted)
{
    change(dropTargeted_, targeted, &AppModel::dropTargetedChanged);
}

void AppModel::setSpecID(const std::string& id)
{
    change(specID_, id, &AppModel::specIDChanged);
    persistValue("preset", QString::fromStdString(id));
}

const DeliverySpec& AppModel::currentPreset() const
{
    // The table asks for every cell it draws: a reference into the built-in list, no copy.
    const auto& all = DeliverySpec::all();
    const auto found = std::ranges::find(all, specID_, &DeliverySpec::id);
    return found != all.end() ? *found : all.front();  // EBU R128 when the id is unknown
}

void AppModel::setDualMono(bool dualMono)
{
    const bool changed = change(dualMono_, dualMono, &AppModel::dualMonoChanged);
    persistValue("dualMono", dualMono);
    if (changed)
        measureAll();
}

void AppModel::setOutputFolder(const std::optional<std::filesystem::path>& folder)
{
    change(outputFolder_, folder, &AppModel::outputFolderChanged);
    persistValue("outputFolder", folder ? Desktop::pathSetting(*folder) : QVariant());
}

void AppModel::setFixing(bool fixing)
{
    change(fixing_, fixing, &AppModel::fixingChanged);
}

void AppModel::openSettings(const QString& tab)
{
    // The settings window reads its tab from here, so it is stored whatever persist says.
    defaults_->setValue("settingsTab", tab);
    ++settingsRequest_;
    emit settingsRequestChanged();
}

void AppModel::openSettings()
{
    openSettings(defaults_->value("settingsTab", "general").toString());
}

void AppModel::openInLive(const QSet<QUuid>& ids)
{
    const auto item = std::ranges::find_if(items_, [&](const FileItem& i) { return ids.contains(i.id); });
    if (item == items_.end())
        return;
    const auto url = item->url;  // setMode may run code that changes the list
    setMode(Mode::live);
    live().openFile(url);
}

} // namespace SonivetApp
