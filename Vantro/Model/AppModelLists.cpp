/*
 * Keeps the saved setups and the reference traces in step with their files. An edit copies the
 * list, changes the copy, hands it to the setter and then writes. Setups are saved within the call
 * and report failure by exception, while references go through a store that answers in callbacks.
 * While the references file is being read, reference writes wait in writesAfterLoad_, and one save
 * covers them all after the merge. With persist_ off, edits stay in memory and count as saved.
 */
#include "Vantro/Model/AppModel.h"

#include "Vantro/Model/ReferenceStore.h"

#include <algorithm>

namespace Vantro {

using ScopeKit::ReferenceTrace;
using ScopeKit::ScopeSetup;

namespace {

// A reference is drawn behind the live trace: more than these would bury it.
constexpr std::size_t maximumReferences = 8;

} // namespace

void AppModel::saveSetup(const QString& given)
{
    // A copy, since the name may be that of a saved setup this replaces.
    const QString name = given;
    ScopeSetup copy = setup_;
    copy.id = QUuid::createUuid();
    copy.name = name;
    copy.saved = QDateTime::currentDateTimeUtc();
    // Only the demo plays a demo signal; a setup saved with a device or a file carries none.
    copy.demo = source_.kind == InputSource::Kind::demo
        ? std::optional(setup_.demo.value_or(ScopeKit::DemoSignal::sine))
        : std::nullopt;

    auto list = setups_;
    // Names match whatever their case, so saving “filter” drops “Filter”; the new copy then goes
    // to the front of the list under its own fresh id.
    std::erase_if(list, [&name](const ScopeSetup& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
    setSetups(list);
    list.insert(list.begin(), copy.sanitized());
    setSetups(list);
    if (writeSetups())
        setNotice(tr("Saved “%1”.").arg(name));
}

void AppModel::loadSetup(const ScopeSetup& saved)
{
    ScopeSetup copy = saved;
    // Loading takes over the saved settings but not the name, and a setup without a demo signal
    // leaves the current one chosen.
    copy.name = setup_.name;
    if (!saved.demo)
        copy.demo = setup_.demo;
    setSetup(copy);
    setRunning(true);
    // Single mode captures once per arming, so a loaded single setup is armed here to wait for a
    // new trigger.
    if (saved.trigger.mode == ScopeKit::TriggerMode::single)
        engine_.acquirer.armSingle();
    setNotice(tr("Loaded “%1”.").arg(saved.name));
}

void AppModel::deleteSetup(const QUuid& id)
{
    auto list = setups_;
    std::erase_if(list, [&id](const ScopeSetup& s) { return s.id == id; });
    setSetups(list);
    writeSetups();
}

void AppModel::renameSetup(const QUuid& id, const QString& name)
{
    auto list = setups_;
    const auto found = std::ranges::find(list, id, &ScopeSetup::id);
    // An unknown id changes nothing and writes nothing.
    if (found == list.end())
        return;
    found->name = ScopeSetup::cutName(name);
    setSetups(list);
    writeSetups();
}

bool AppModel::writeSetups()
{
    return writeListFile([this] { files_.setups.save(setups_); });
}

void AppModel::keepReference(int channel)
{
    const auto& frame = engine_.acquirer.frame();
    if (!frame) {
        setNotice(tr("Nothing on screen to keep yet."));
        return;
    }
    const QString name =
        tr("Ref %1 (channel %2)").arg(QString::number(references_.size() + 1), QString::number(channel + 1));
    auto list = references_;
    list.emplace_back(name, channel, *frame);
    setReferences(list);
    if (list.size() > maximumReferences) {
        // Drops from the oldest end: with nine entries, end() - 8 points at the second, so only
        // the first goes.
        list.erase(list.begin(), list.end() - maximumReferences);
        setReferences(list);
    }
    // The notice waits until the save has succeeded, which may be after this method returns, so
    // channel and name are captured by value.
    writeReferences([this, channel, name] {
        setNotice(tr("Kept channel %1 as “%2”.").arg(QString::number(channel + 1), name));
    });
}

void AppModel::deleteReference(const QUuid& id)
{
    auto list = references_;
    std::erase_if(list, [&id](const ReferenceTrace& r) { return r.id == id; });
    setReferences(list);
    writeReferences();
}

void AppModel::toggleReferenceVisibility(const QUuid& id)
{
    auto list = references_;
    const auto found = std::ranges::find(list, id, &ReferenceTrace::id);
    if (found == list.end())
        return;
    found->visible = !found->visible;
    setReferences(list);
    writeReferences();
}

void AppModel::writeReferences(std::function<void()> saved)
{
    if (!persist_) {
        if (saved)
            saved();
        return;
    }
    // A list saved before the file is read would replace the references in it.
    if (writesAfterLoad_) {
        writesAfterLoad_->push_back(std::move(saved));
        return;
    }
    referenceStore_->save(references_, [this, saved = std::move(saved)](const std::optional<QString>& error) {
        if (error)
            saveFailed(*error);
        else if (saved)
            saved();
    });
}

bool AppModel::referencesPending() const
{
    return writesAfterLoad_ || (referenceStore_ && referenceStore_->busy());
}

void AppModel::loadReferences(const QStringList& before, const QStringList& after)
{
    using ScopeKit::ReferenceListFile;
    // Must be set before the load begins: from here until the exchange below, writeReferences
    // queues instead of saving.
    writesAfterLoad_.emplace();
    referenceStore_->load([this, before, after](ReferenceListFile::LoadResult result) {
        std::vector<ReferenceTrace> list;
        QStringList pieces;
        if (auto* loaded = std::get_if<ReferenceListFile::loaded>(&result)) {
            list = std::move(loaded->references);
            if (loaded->unreadable == 1)
                pieces << tr("One of your references couldn’t be read and was left out.");
            else if (loaded->unreadable > 1)
                pieces << tr("%1 of your references couldn’t be read and were left out.")
                              .arg(QString::number(loaded->unreadable));
        } else if (auto* damaged = std::get_if<ReferenceListFile::damaged>(&result)) {
            pieces << damagedListPiece(tr("Your references file"), damaged->movedTo);
        }
        // References kept while the file was read come after the ones in it.
        list.insert(list.end(), references_.begin(), references_.end());
        // The file's oldest entries give way first: six from the file and four kept meanwhile make
        // ten, so the file's first two go.
        if (list.size() > maximumReferences)
            list.erase(list.begin(), list.end() - maximumReferences);
        setReferences(list);
        if (!pieces.isEmpty())
            setNotice((before + pieces + after).join(' '));
        // Emptied before writeReferences is called, which would otherwise queue this write again
        // and never save it.
        auto waiting = std::exchange(writesAfterLoad_, std::nullopt);
        // A delete or a visibility change queues an empty function, so the number of entries, not
        // of callbacks, tells whether a write is due.
        if (!waiting->empty())
            writeReferences([waiting = std::move(*waiting)] {
                for (const auto& saved : waiting)
                    if (saved)
                        saved();
            });
    });
}

bool AppModel::writeListFile(const std::function<void()>& save)
{
    // Without persistence there is nothing that can fail, so callers go on as after a successful
    // save.
    if (!persist_)
        return true;
    try {
        save();
    } catch (const ScopeKit::ListFileError& error) {
        saveFailed(QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

void AppModel::saveFailed(const QString& reason)
{
    setNotice(tr("Couldn’t save: %1").arg(reason));
}

} // namespace Vantro
