#include "ScopeKit/SampleRing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>

using namespace ScopeKit;

namespace {

std::vector<float> ramp(std::int64_t from, std::int64_t count)
{
    std::vector<float> v(static_cast<std::size_t>(count));
    std::iota(v.begin(), v.end(), static_cast<float>(from));
    return v;
}

// Writes frames [total, total + count) of a ramp (sample = frame number) into channel 0
// and its negation into channel 1, as a real source does, then publishes them.
void writeRamp(SampleRing& ring, std::int64_t count)
{
    auto left = ramp(ring.total(), count);
    auto right = left;
    for (float& x : right)
        x = -x;
    ring.write(0, left.data(), count, 0);
    ring.write(1, right.data(), count, 0);
    ring.advance(count);
}

} // namespace

TEST(SampleRing, CapacityIsAPowerOfTwoOfAtLeast1024)
{
    struct Case { std::int64_t request, capacity; } cases[] = {
        {-5, 1024}, {0, 1024}, {1, 1024}, {1024, 1024}, {1025, 2048},
        {576000, 1048576}, {1152000, 2097152}, {2304000, 4194304},
    };
    for (auto c : cases)
        EXPECT_EQ(SampleRing::capacityFor(c.request), c.capacity) << c.request;

    SampleRing ring(2, 1025);
    EXPECT_EQ(ring.channels(), 2);
    EXPECT_EQ(ring.capacity(), 2048);
    EXPECT_EQ(ring.mask(), 2047);
    EXPECT_EQ(ring.total(), 0);
}

TEST(SampleRingDeathTest, NeedsAChannel)
{
    EXPECT_DEATH(SampleRing(0, 1024), "at least one channel");
}

TEST(SampleRing, ReadsBackPublishedFramesAcrossTheEndOfTheBuffer)
{
    SampleRing ring(2, 1024);
    // 700 + 700 frames: the second block wraps at 1024, and the readable window
    // is then the newest 512 frames, [888, 1400).
    writeRamp(ring, 700);
    writeRamp(ring, 700);
    ASSERT_EQ(ring.total(), 1400);

    auto wrapped = ring.read(0, 900, 500);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(*wrapped, ramp(900, 500));
    auto negated = ring.read(1, 1000, 2);
    ASSERT_TRUE(negated);
    EXPECT_EQ(*negated, (std::vector<float>{-1000, -1001}));

    struct Case { const char* what; std::int64_t channel, start, count; bool readable; } cases[] = {
        {"whole window", 0, 888, 512, true},
        {"starts before the window", 0, 887, 10, false},
        {"more than half a ring", 0, 888, 513, false},
        {"not yet published", 0, 1395, 6, false},
        {"up to the total", 1, 1390, 10, true},
        {"negative count", 0, 900, -1, false},
        {"channel out of range", 2, 900, 10, false},
        {"negative channel", -1, 900, 10, false},
    };
    for (auto c : cases)
        EXPECT_EQ(ring.read(c.channel, c.start, c.count).has_value(), c.readable) << c.what;

    // Zero frames are always an empty array, whatever the channel or start.
    for (std::int64_t channel : {0, 7}) {
        auto empty = ring.read(channel, -50, 0);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->empty());
    }
}

TEST(SampleRing, WritesBecomeReadableOnlyWhenAdvanced)
{
    SampleRing ring(2, 1024);
    auto block = ramp(0, 100);
    ring.write(0, block.data(), 100, 0);
    EXPECT_FALSE(ring.read(0, 0, 100));
    EXPECT_TRUE(ring.latest(0, 1000).empty());

    ring.write(1, nullptr, 100, 0); // no source: zeros, as a mono source feeds channel 2
    ring.write(2, block.data(), 100, 0);
    ring.write(0, block.data(), 0, 0);
    ring.advance(0);
    ring.advance(-3);
    EXPECT_EQ(ring.total(), 0);
    ring.advance(100);
    EXPECT_EQ(ring.total(), 100);

    EXPECT_EQ(ring.latest(0, 1000), block);
    EXPECT_EQ(ring.latest(1, 1000), std::vector<float>(100, 0.0f));
    EXPECT_EQ(ring.latest(0, 3), (std::vector<float>{97, 98, 99}));
    EXPECT_TRUE(ring.latest(5, 3).empty());
    EXPECT_TRUE(ring.latest(0, -3).empty());

    // The offset places a block beyond the writer's total.
    auto later = ramp(200, 10);
    ring.write(0, later.data(), 10, 20);
    ring.advance(30);
    EXPECT_EQ(*ring.read(0, 120, 10), later);
}

TEST(SampleRing, LatestIsAtMostHalfARing)
{
    SampleRing ring(2, 1024);
    for (int i = 0; i < 7; ++i)
        writeRamp(ring, 300);
    EXPECT_EQ(ring.latest(0, 100000), ramp(2100 - 512, 512));
    EXPECT_EQ(ring.latest(0, 5), ramp(2095, 5));
}

namespace {

// The memory this process holds in RAM, from /proc.
std::int64_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return 0;
}

} // namespace

// The ring of a 768 kHz file holds 128 MB: making it writes none of it, so the
// thread that makes it does not wait while it is filled with zeros; it reads as
// zeros all the same, and the writer's pages come as it reaches them.
TEST(SampleRing, ALargeRingCostsItsMakerNoMemoryUntilWritten)
{
    const std::int64_t before = residentBytes();
    ScopeKit::SampleRing ring(2, 768000 * 12);
    ASSERT_EQ(ring.capacity() * 2 * std::int64_t(sizeof(float)), std::int64_t(128) << 20);
    EXPECT_LT(residentBytes() - before, std::int64_t(8) << 20);

    const std::int64_t half = ring.capacity() / 2;
    std::vector<float> ones(std::size_t(half), 1.0f);
    ring.write(1, nullptr, half, 0);
    ring.advance(half);
    EXPECT_EQ(ring.read(0, 0, half), std::vector<float>(std::size_t(half), 0.0f)) << "never written: zeros";
    EXPECT_EQ(ring.read(1, 0, half), std::vector<float>(std::size_t(half), 0.0f));
    ring.write(0, ones.data(), half, 0);
    ring.advance(half);
    EXPECT_EQ(ring.read(0, half, half), ones);
}
