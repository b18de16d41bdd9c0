/*
 * Runs file work on one worker thread and brings each outcome back to this object's thread. ask
 * queues a job under the mutex, run takes the oldest and executes it unlocked, and the outcome
 * returns as a queued call.
 */
#include "Vantro/Model/ReferenceStore.h"

#include <QMetaObject>

namespace Vantro {

using ScopeKit::ReferenceListFile;

// thread is declared last, so the members run uses exist before it starts.
ReferenceStore::ReferenceStore(std::filesystem::path url) : file(std::move(url)), thread([this] { run(); }) {}

ReferenceStore::~ReferenceStore()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
    // Outcomes posted meanwhile are dropped with this object: their callers are going too.
}

template<typename Outcome>
void ReferenceStore::ask(std::function<Outcome()> job, std::function<void(Outcome)> answer)
{
    ++outstanding;
    {
        const std::lock_guard lock(mutex);
        jobs.push_back([this, job = std::move(job), answer = std::move(answer)] {
            // The capture outcome = job() is evaluated on the worker while it builds the closure;
            // only the closure's body runs on this object's thread.
            QMetaObject::invokeMethod(
                this,
                [this, answer, outcome = job()] {
                    // Counted down before the answer, so a callback sees busy() without its own
                    // job.
                    --outstanding;
                    answer(outcome);
                },
                Qt::QueuedConnection);
        });
    }
    wake.notify_one();
}

void ReferenceStore::load(std::function<void(ReferenceListFile::LoadResult)> done)
{
    ask<ReferenceListFile::LoadResult>([this] { return file.load(); }, std::move(done));
}

void ReferenceStore::save(std::vector<ScopeKit::ReferenceTrace> references, std::function<void(std::optional<QString>)> done)
{
    ask<std::optional<QString>>(
        [this, references = std::move(references)]() -> std::optional<QString> {
            // A ListFileError that left the thread would end the process through std::terminate,
            // so it becomes text here.
            try {
                file.save(references);
            } catch (const ScopeKit::ListFileError& error) {
                return QString::fromStdString(error.what());
            }
            return std::nullopt;
        },
        std::move(done));
}

void ReferenceStore::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

} // namespace Vantro
