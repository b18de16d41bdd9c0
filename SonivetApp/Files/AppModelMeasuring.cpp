/*
 * Keeps the file list and measures its waiting files on worker threads, several at once.
 * startMeasuring() opens a run or tops up the current one, fill() hands waiting items to
 * measure(), and each worker posts its progress and its end back to the main thread, where
 * measurementEnded() applies the reading and fills the freed slot. Two checks keep old work out:
 * the generation number rejects readings of a cancelled run, and the comparison with measureTask_
 * stops such a run from starting more files.
 */
#include "SonivetApp/Files/AppModel.h"

#include "SonivetKit/AudioFileError.h"
#include "SonivetKit/AudioFileMeter.h"
#include "SonivetKit/AudioTypes.h"
#include "SonivetKit/MeasuringWidth.h"

#include <QThread>

#include <algorithm>

namespace SonivetApp {

void AppModel::add(const std::vector<std::filesystem::path>& urls)
{
    const auto found = SonivetKit::AudioTypes::collect(urls);
    if (found.empty()) {
        setNotice("No audio files there. Sonivet reads WAV, AIFF, MP3, M4A/AAC, FLAC and CAF.");
        return;
    }
    std::vector<FileItem> fresh;
    for (const auto& url : found) {
        // Files already listed are skipped quietly as long as one new file remains: of three files
        // with one in the list, two are added and no notice shows.
        if (std::ranges::none_of(items_, [&](const FileItem& item) { return item.url == url; }))
            fresh.push_back(FileItem::waitingFor(url));
    }
    if (fresh.empty()) {
        setNotice("Those files are already in the list.");
        return;
    }
    setNotice(std::nullopt);
    items_.insert(items_.end(), fresh.begin(), fresh.end());
    emit itemsChanged();
    startMeasuring();
}

void AppModel::chooseFiles()
{
    if (!panels.openFiles)
        return;
    const auto message = "Choose audio files or folders to check against " + currentPreset().name + ".";
    const auto urls = panels.openFiles(message, "Check");
    if (!urls.empty())
        add(urls);
}

void AppModel::remove(const QSet<QUuid>& ids)
{
    // A measurement under way for a removed file isn't stopped. Its reading finds no item later,
    // but its end still frees the slot in the run.
    if (std::erase_if(items_, [&](const FileItem& item) { return ids.contains(item.id); }) > 0)
        emit itemsChanged();
    setSelection(selection_ - ids);
}

void AppModel::clearList()
{
    // Cancelling comes first so that workers stop and whatever they still post is stale. A fix run
    // is left alone and goes on writing its copies.
    cancelMeasuring();
    if (!items_.empty()) {
        items_.clear();
        emit itemsChanged();
    }
    setSelection({});
    setNotice(std::nullopt);
}

void AppModel::measureAll()
{
    if (items_.empty())
        return;
    // Must come before startMeasuring(), which would otherwise only top up the old run, and that
    // run keeps the dualMono value it started with.
    cancelMeasuring();
    for (auto& item : items_) {
        item.reading.value = FileItem::Reading::Waiting{};
        // A fix state rests on the old reading, so it goes with it.
        item.fix = std::nullopt;
    }
    emit itemsChanged();
    startMeasuring();
}

bool AppModel::isMeasuring() const
{
    return std::ranges::any_of(items_, [](const FileItem& item) {
        return item.reading.as<FileItem::Reading::Waiting>() || item.reading.as<FileItem::Reading::Measuring>();
    });
}

void AppModel::cancelMeasuring()
{
    if (measureTask_) {
        // Stop is requested before the pointer is dropped. Workers hold their own reference, so
        // the run lives until the last of them has reported. Items keep the reading they had;
        // callers clear or reset them.
        measureTask_->stop.request_stop();
        measureTask_.reset();
    }
    ++generation_;
}

int AppModel::measuringWidth(int processors)
{
    return SonivetKit::measuringWidth(processors);
}

void AppModel::startMeasuring()
{
    // A running run takes up the new waiting files at once, after the ones
    // already waiting, rather than at its next free slot.
    if (measureTask_) {
        fill(measureTask_);
        return;
    }
    auto run = std::make_shared<MeasuringRun>();
    run->generation = generation_;
    run->dualMono = dualMono_;
    run->width = measuringWidth(QThread::idealThreadCount());
    measureTask_ = run;
    fill(run);
    // Nothing was waiting. Keeping an empty run would leave it current with no measurement to end
    // it, and a later start would reuse its old settings.
    if (run->running == 0)
        measureTask_.reset();
}

void AppModel::fill(const std::shared_ptr<MeasuringRun>& run)
{
    bool started = false;
    while (run->running < run->width) {
        const auto next = std::ranges::find_if(
            items_, [](const FileItem& item) { return item.reading.as<FileItem::Reading::Waiting>() != nullptr; });
        if (next == items_.end())
            break;
        // Marked before the next search, which would otherwise find the same item again. The
        // search starts at the top, so files are measured in list order.
        next->reading.value = FileItem::Reading::Measuring{0};
        ++run->running;
        measure(run, next->id, next->url);
        started = true;
    }
    if (started)
        emit itemsChanged();
}

void AppModel::measure(const std::shared_ptr<MeasuringRun>& run, const QUuid& id, const std::filesystem::path& url)
{
    workers_.start([this, run, id, url, dualMono = run->dualMono, generation = run->generation,
                    stop = run->stop.get_token()] {
        using Reading = FileItem::Reading;
        std::optional<Reading> reading;
        std::optional<std::string> format;
        const auto progress = [this, id, generation](double fraction) {
            QMetaObject::invokeMethod(
                this, [this, id, generation, fraction] { applyReading(id, generation, Reading::Measuring{fraction}, {}); },
                Qt::QueuedConnection);
        };
        try {
            auto measurement = SonivetKit::AudioFileMeter::measure(url, dualMono, progress, stop);
            reading = Reading::Measured{measurement.result};
            format = std::move(measurement.format);
        } catch (const SonivetKit::CancellationError&) {
            // A cancelled run shows nothing.
        } catch (const std::exception& error) {
            reading = Reading::Failed{error.what()};
        }
        // Posted however the measurement ends, with no reading after a cancel, so that a current
        // run gets its slot back.
        QMetaObject::invokeMethod(
            this, [this, run, id, reading, format] { measurementEnded(run, id, reading, format); },
            Qt::QueuedConnection);
    });
}

void AppModel::measurementEnded(const std::shared_ptr<MeasuringRun>& run, const QUuid& id,
                                const std::optional<FileItem::Reading>& reading,
                                const std::optional<std::string>& format)
{
    if (reading)
        applyReading(id, run->generation, *reading, format);
    if (measureTask_ != run)
        return;  // cancelled: its results are stale and a newer run owns the list
    // With a width of 4 and four running, this leaves 3 and fill() starts one more if a file
    // waits. Once none do, the count falls to 0 and the run is dropped.
    --run->running;
    fill(run);
    if (run->running == 0)
        measureTask_.reset();
}

void AppModel::applyReading(const QUuid& id, int generation, const FileItem::Reading& reading,
                            const std::optional<std::string>& format)
{
    // The id alone isn't enough, because measureAll() keeps the items. If a run of generation 5 is
    // cancelled, the model moves to 6 and that run's late readings are dropped.
    if (generation != generation_)
        return;
    editItem(id, [&](FileItem& item) {
        // Progress that arrives after the file's result must not hide it.
        if (reading.as<FileItem::Reading::Measuring>() && !item.reading.as<FileItem::Reading::Measuring>())
            return;
        // Progress carries no format, and neither does a failure, so the one already known stays.
        if (format)
            item.format = *format;
        item.reading = reading;
    });
}

} // namespace SonivetApp
