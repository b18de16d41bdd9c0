#pragma once

#include "ScopeKit/ReferenceListFile.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Vantro {

// The references' files, read and written on a thread of their own so that
// hundreds of megabytes never hold the window: one job at a time, in the order
// asked, each outcome handed to its callback on the main thread. Made, used and
// destroyed on the main thread; destroying it finishes the jobs already asked.
class ReferenceStore : public QObject {
public:
    explicit ReferenceStore(std::filesystem::path url);
    ~ReferenceStore() override;

    void load(std::function<void(ScopeKit::ReferenceListFile::LoadResult)> done);
    // `done` gets the reason when the save failed, none when it succeeded.
    void save(std::vector<ScopeKit::ReferenceTrace> references, std::function<void(std::optional<QString>)> done);
    // A job is asked for whose outcome has not yet come back.
    bool busy() const { return outstanding > 0; }

private:
    // Runs `job` on the thread, then `answer` with its outcome on the main thread.
    template<typename Outcome>
    void ask(std::function<Outcome()> job, std::function<void(Outcome)> answer);
    void run();

    ScopeKit::ReferenceListFile file; // the thread's only
    int outstanding = 0;              // the main thread's only
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};

} // namespace Vantro
