#include "SonivetKit/Fmt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SonivetKit;

TEST(Fmt, RoundTenthTakesHalvesAwayFromZero)
{
    const struct { double in, out; } cases[] = {
        {0.25, 0.3}, {-0.25, -0.3}, {-23.04, -23.0}, {2.35, 2.4}, {-0.05, -0.1}, {0.04, 0.0}, {-9.96, -10.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Fmt::roundTenth(c.in), c.out) << c.in;
}

TEST(Fmt, Texts)
{
    const struct {
        std::string got, want;
    } cases[] = {
        {Fmt::signedText(-0.05), "−0.1"},
        {Fmt::signedText(-0.04), "0.0"},
        {Fmt::signedText(0.04, true), "0.0"},
        {Fmt::signedText(3, true), "+3.0"},
        {Fmt::signedText(2.35, true), "+2.4"},
        {Fmt::signedText(2.35), "2.4"},
        {Fmt::signedText(-23), "−23.0"},
        {Fmt::oneDecimal(-0.04), "-0.0"},
        {Fmt::oneDecimal(-23.04), "-23.0"},
        {Fmt::oneDecimal(0.25), "0.3"},
        {Fmt::optionalOneDecimal(-0.04), "0.0"},
        {Fmt::optionalOneDecimal(-23.04), "-23.0"},
        {Fmt::optionalOneDecimal(0.04), "0.0"},
        {Fmt::optionalOneDecimal(std::nullopt), ""},
        {Fmt::optionalOneDecimal(1234.56), "1234.6"},
        {Fmt::signedOrText(std::nullopt, true, "—"), "—"},
        {Fmt::signedOrText(0.3, true, "—"), "+0.3"},
        {Fmt::signedOrText(-9.96, false, "—"), "−10.0"},
        {Fmt::duration(0), "0:00"},
        {Fmt::duration(59.49), "0:59"},
        {Fmt::duration(59.5), "1:00"},
        {Fmt::duration(61.49), "1:01"},
        {Fmt::duration(3599), "59:59"},
        {Fmt::duration(3600), "1:00:00"},
        {Fmt::duration(3661.5), "1:01:02"},
        {Fmt::duration(36000 + 59 * 60 + 59), "10:59:59"},
        {Fmt::fixed(61.499, 2), "61.50"},
        {Fmt::fixed(0, 2), "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}
