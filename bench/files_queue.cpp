// Measures 200 files through the Files model's queue and reports how the main
// thread fares meanwhile: the longest gap between ticks of a 2 ms timer (what
// a user would feel as a stall), the main thread's share of the CPU time, and
// the queue's wall time against measuring the same files one after another
// on one thread.
// Usage: bench_files_queue [folder for the temporary files]
#include "SonivetApp/Files/AppModel.h"

#include "SonivetKit/AudioFileMeter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <sndfile.h>

#include <sys/resource.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int fileCount = 200;
constexpr int rate = 48000;
constexpr int seconds = 5;

// Stereo 16-bit WAVs of a tone at a level of its own, so no two readings match.
std::vector<std::filesystem::path> writeFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::vector<short> samples(size_t(rate) * seconds * 2);
    for (int f = 0; f < fileCount; ++f) {
        const double amplitude = 3000 + 50 * f;
        for (size_t i = 0; i < samples.size() / 2; ++i) {
            const double phase = 2 * M_PI * 440 * double(i) / rate;
            samples[2 * i] = short(amplitude * std::sin(phase));
            samples[2 * i + 1] = short(amplitude * std::sin(1.5 * phase));
        }
        files.push_back(folder / ("file" + std::to_string(f) + ".wav"));
        SF_INFO info{.frames = 0, .samplerate = rate, .channels = 2, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                     .sections = 0, .seekable = 0};
        SNDFILE* file = sf_open(files.back().c_str(), SFM_WRITE, &info);
        if (!file || sf_writef_short(file, samples.data(), rate * seconds) != rate * seconds)
            throw std::runtime_error("cannot write " + files.back().string());
        sf_close(file);
    }
    return files;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const auto folder = base / "sonivet-bench-files-queue";
    std::filesystem::create_directories(folder);
    const auto files = writeFiles(folder);

    QElapsedTimer clock;
    clock.start();
    for (const auto& file : files)
        SonivetKit::AudioFileMeter::measure(file, false);
    const double serialSeconds = double(clock.nsecsElapsed()) * 1e-9;

    SonivetApp::AppModel model(false);
    int notifications = 0;
    QObject::connect(&model, &SonivetApp::AppModel::itemsChanged, [&] { ++notifications; });
    qint64 lastTick = 0, longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        if (!model.isMeasuring())
            app.quit();
    });

    const double mainCpuBefore = threadCpuSeconds(), processCpuBefore = processCpuSeconds();
    clock.restart();
    lastTick = 0;
    model.add({folder});
    ticker.start(2);
    app.exec();
    const double queueSeconds = double(clock.nsecsElapsed()) * 1e-9;
    const double mainCpu = threadCpuSeconds() - mainCpuBefore, processCpu = processCpuSeconds() - processCpuBefore;

    std::printf("%d files of %d s stereo, %d at once on %d processors\n", fileCount, seconds,
                SonivetApp::AppModel::measuringWidth(QThread::idealThreadCount()), QThread::idealThreadCount());
    std::printf("one after another on one thread: %.2f s; through the queue: %.2f s (%.2fx faster)\n",
                serialSeconds, queueSeconds, serialSeconds / queueSeconds);
    std::printf("main thread: %.1f%% of the CPU time, %d list changes, longest gap between 2 ms ticks %.1f ms\n",
                100 * mainCpu / processCpu, notifications, double(longestGap) * 1e-6);
    std::filesystem::remove_all(folder);
}
