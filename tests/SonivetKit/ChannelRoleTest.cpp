#include "SonivetKit/detail/ChannelRole.h"

#include <gtest/gtest.h>

using namespace SonivetKit;
using enum ChannelRole;
using Platform::allCases;
using Platform::fromRawValue;
using Platform::rawValue;

TEST(ChannelRole, WeightsAndRawValuesRoundTrip)
{
    struct Case { ChannelRole role; double weight; const char* raw; } cases[] = {
        {front, 1.0, "front"}, {surround, 1.41, "surround"}, {lfe, 0.0, "lfe"},
    };
    ASSERT_EQ(allCases<ChannelRole>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(allCases<ChannelRole>()[i], cases[i].role);
        EXPECT_EQ(weight(cases[i].role), cases[i].weight);
        EXPECT_EQ(rawValue(cases[i].role), cases[i].raw);
        EXPECT_EQ(fromRawValue<ChannelRole>(cases[i].raw), cases[i].role);
    }
    for (const char* foreign : {"Front", "LFE", "", "surround ", "centre"})
        EXPECT_EQ(fromRawValue<ChannelRole>(foreign), std::nullopt) << foreign;
}

TEST(ChannelRole, DefaultsByChannelCount)
{
    struct Case { int channels; std::vector<ChannelRole> roles; } cases[] = {
        {-1, {}},
        {0, {}},
        {1, {front}},
        {2, {front, front}},
        {3, {front, front, front}},
        {4, {front, front, surround, surround}},
        {5, {front, front, front, surround, surround}},
        {6, {front, front, front, lfe, surround, surround}},
        {7, std::vector<ChannelRole>(7, front)},
        {8, {front, front, front, lfe, front, front, surround, surround}},
        {9, std::vector<ChannelRole>(9, front)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultChannelRoles(c.channels), c.roles) << c.channels;
}
