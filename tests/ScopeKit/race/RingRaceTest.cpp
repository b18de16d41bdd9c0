// A real writer thread and a real reader thread on the ring and on the mailbox,
// built with ThreadSanitizer (or the sanitizers of a sanitizer build). TSan fails
// the run on any data race; the checks below fail it on any torn or misplaced
// value that was returned.
#include "ScopeKit/Mailbox.h"
#include "ScopeKit/SampleRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace ScopeKit;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto runTime = std::chrono::milliseconds(1500);

// Frame numbers modulo 2^24 are exact in a float. Channel 0 holds the number of
// each frame, channel 1 its negation.
constexpr std::int64_t period = std::int64_t{1} << 24;

float sampleOf(std::int64_t frame, std::int64_t channel)
{
    const auto n = static_cast<float>(frame % period);
    return channel == 0 ? n : -n;
}

std::int64_t frameOf(float sample, std::int64_t channel)
{
    return static_cast<std::int64_t>(channel == 0 ? sample : -sample);
}

} // namespace

TEST(RingRace, ReadersNeverSeeTornOrOverwrittenFrames)
{
    // The smallest ring, so that the writer laps the reader all the time and reads
    // at the old end of the window race the overwriting writer.
    SampleRing ring(2, 1024);
    const std::int64_t half = ring.capacity() / 2;
    std::atomic<bool> done{false};

    std::thread writer([&] {
        std::vector<float> block[2] = {std::vector<float>(half), std::vector<float>(half)};
        std::int64_t size = 1;
        while (!done.load(std::memory_order_relaxed)) {
            const std::int64_t first = ring.total();
            for (std::int64_t c = 0; c < 2; ++c) {
                for (std::int64_t i = 0; i < size; ++i)
                    block[c][i] = sampleOf(first + i, c);
                ring.write(c, block[c].data(), size, 0);
            }
            ring.advance(size);
            size = (size + 37) % half + 1; // blocks of 1 … half frames, varied
            std::this_thread::yield();
        }
    });

    std::int64_t intact = 0, wrong = 0, lastTotal = 0;
    for (auto end = Clock::now() + runTime; Clock::now() < end;) {
        const std::int64_t total = ring.total();
        EXPECT_GE(total, lastTotal);
        lastTotal = total;
        for (std::int64_t c = 0; c < 2; ++c) {
            // Once at the old end of the window, once the newest frames.
            const std::int64_t start = std::max<std::int64_t>(0, total - half);
            if (auto frames = ring.read(c, start, std::min(half, total - start))) {
                ++intact;
                for (std::size_t i = 0; i < frames->size(); ++i)
                    wrong += (*frames)[i] != sampleOf(start + static_cast<std::int64_t>(i), c);
            }
            // The newest frames: consecutive, and no older than the total seen above.
            auto newest = ring.latest(c, 64);
            if (!newest.empty()) {
                ++intact;
                const std::int64_t first = frameOf(newest.front(), c);
                for (std::size_t i = 0; i < newest.size(); ++i)
                    wrong += frameOf(newest[i], c) != (first + static_cast<std::int64_t>(i)) % period;
                wrong += (frameOf(newest.back(), c) - (total - 1) % period + period) % period > period / 2;
            }
        }
    }
    done = true;
    writer.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_GT(intact, 100);
}

TEST(RingRace, LatestHalfRingNeverFailsUnderARealTimeWriter)
{
    // 12 s at 48 kHz, written as an input does: 480 frames every 10 ms. The writer
    // moves the window on during many copies but never comes near the frames copied.
    SampleRing ring(2, 576000);
    const std::int64_t half = ring.capacity() / 2;
    auto writeBlock = [&ring](std::int64_t size) {
        std::vector<float> block(static_cast<std::size_t>(size));
        const std::int64_t first = ring.total();
        for (std::int64_t c = 0; c < 2; ++c) {
            for (std::int64_t i = 0; i < size; ++i)
                block[static_cast<std::size_t>(i)] = sampleOf(first + i, c);
            ring.write(c, block.data(), size, 0);
        }
        ring.advance(size);
    };
    writeBlock(half);
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> blocks{0};

    std::thread writer([&] {
        for (auto due = Clock::now(); !done.load(std::memory_order_relaxed); due += std::chrono::milliseconds(10)) {
            std::this_thread::sleep_until(due);
            writeBlock(480);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });

    std::int64_t reads = 0, failed = 0, wrong = 0;
    for (auto end = Clock::now() + runTime; Clock::now() < end; ++reads) {
        const std::int64_t total = ring.total();
        const auto frames = ring.latest(0, half);
        if (std::int64_t(frames.size()) != half) {
            ++failed;
            continue;
        }
        // Consecutive frames that end at or after the total seen before the call.
        const std::int64_t first = frameOf(frames.front(), 0);
        for (std::size_t i = 0; i < frames.size(); ++i)
            wrong += frameOf(frames[i], 0) != first + static_cast<std::int64_t>(i);
        wrong += first + half < total;
    }
    done = true;
    writer.join();

    EXPECT_EQ(failed, 0) << "of " << reads << " reads";
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blocks.load(), 50);
}

TEST(RingRace, MailboxNeverReturnsATornValue)
{
    // Every word repeats the counter, so a copy mixed from two posts would show.
    struct Value {
        std::int64_t counter;
        double copies[6];
        std::uint64_t check;
    };
    auto make = [](std::int64_t n) {
        Value v{n, {}, ~static_cast<std::uint64_t>(n)};
        for (double& copy : v.copies)
            copy = static_cast<double>(n);
        return v;
    };
    Mailbox<Value> mailbox(make(0));
    std::atomic<bool> done{false};

    std::thread reader([&] {
        std::int64_t seen = 0, successes = 0, torn = 0, backwards = 0;
        while (!done.load(std::memory_order_relaxed)) {
            auto v = mailbox.tryRead();
            if (!v)
                continue;
            ++successes;
            for (double copy : v->copies)
                torn += copy != static_cast<double>(v->counter);
            torn += v->check != ~static_cast<std::uint64_t>(v->counter);
            backwards += v->counter < seen;
            seen = v->counter;
        }
        EXPECT_GT(successes, 100);
        EXPECT_EQ(torn, 0);
        EXPECT_EQ(backwards, 0);
    });

    std::int64_t n = 0;
    for (auto end = Clock::now() + runTime; Clock::now() < end;)
        mailbox.post(make(++n));
    done = true;
    reader.join();
    EXPECT_EQ(mailbox.tryRead()->counter, n);
}
