/*
 * Checks number formatting against one table of calls and exact texts, first under the locale the
 * process starts with, then under one that writes a decimal comma. Both tests walk the same table,
 * so a new row is covered twice. The second test changes the locale of the whole process and sets
 * it to "C" before it ends or skips.
 */
#include "ScopeKit/Format.h"

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace ScopeKit;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The call is stored rather than its result, so each test formats anew under the locale then in
// force.
struct Case {
    std::function<std::string()> call;
    std::string expected;
};

const std::vector<Case>& cases()
{
    // Many rows sit on either side of a boundary. At three digits 999.7 rounds to 1000 and moves
    // up a prefix to 1.00 kV, while 999.4 stays 999 V. 1e-12 still reads as 1.00 pV, but -1e-13
    // reads as a plain 0. Giga is the largest prefix, hence 1500 GHz. A value that rounds to zero
    // loses its minus, as -0.04 dB does.
    static const std::vector<Case> table{
        {[] { return Format::engineering(0.0012345, "s", 3); }, "1.23 ms"},
        {[] { return Format::engineering(-2500, "Hz", 3); }, "\u22122.50 kHz"},
        {[] { return Format::engineering(47000, "Hz", 3); }, "47.0 kHz"},
        {[] { return Format::engineering(999.7, "V", 3); }, "1.00 kV"},
        {[] { return Format::engineering(999.4, "V", 3); }, "999 V"},
        {[] { return Format::engineering(0.0009994, "s", 3); }, "999 \u00b5s"},
        {[] { return Format::engineering(0.0009996, "s", 3); }, "1.00 ms"},
        {[] { return Format::engineering(0, "V", 3); }, "0 V"},
        {[] { return Format::engineering(1.85e-15, "FS", 3); }, "0 FS"},
        {[] { return Format::engineering(-1e-13, "V", 3); }, "0 V"},
        {[] { return Format::engineering(1e-12, "V", 3); }, "1.00 pV"},
        {[] { return Format::engineering(1.5e12, "Hz", 3); }, "1500 GHz"},
        {[] { return Format::engineering(0.33, "", 3); }, "330 m"},
        {[] { return Format::engineering(1, "", 3); }, "1.00 "},
        {[] { return Format::engineering(-0.000002, "V", 3); }, "\u22122.00 \u00b5V"},
        {[] { return Format::engineering(nan, "V", 3); }, "\u2014"},
        {[] { return Format::engineering(-inf, "V", 3); }, "\u2014"},
        {[] { return Format::significant(0.000123456, 3); }, "0.000123"},
        {[] { return Format::significant(99.96, 3); }, "100"},
        {[] { return Format::significant(9.996, 3); }, "10.0"},
        {[] { return Format::significant(-1234.4, 3); }, "\u22121234"},
        {[] { return Format::significant(0.05, 2); }, "0.050"},
        {[] { return Format::significant(12.34, 2); }, "12"},
        {[] { return Format::significant(0, 3); }, "0"},
        {[] { return Format::significant(inf, 3); }, "\u2014"},
        {[] { return Format::plain(3.0000000001); }, "3"},
        {[] { return Format::plain(2.5); }, "2.50"},
        {[] { return Format::plain(-4); }, "\u22124"},
        {[] { return Format::plain(1000000); }, "1000000"},
        {[] { return Format::plain(-1e-12); }, "0"},
        {[] { return Format::plain(nan); }, "\u2014"},
        {[] { return Format::oneDecimal(-23.456, "dB"); }, "\u221223.5 dB"},
        {[] { return Format::oneDecimal(-0.04, "dB"); }, "0.0 dB"},
        {[] { return Format::oneDecimal(0.25, "dBFS"); }, "0.2 dBFS"},
        {[] { return Format::oneDecimal(inf, "dB"); }, "\u2014"},
        {[] { return Format::degrees(-179.96); }, "\u2212180.0\u00b0"},
        {[] { return Format::degrees(-0.01); }, "0.0\u00b0"},
        {[] { return Format::degrees(nan); }, "\u2014"},
        {[] { return Format::percent(0.00123); }, "0.123 %"},
        {[] { return Format::percent(0.0567); }, "5.67 %"},
        {[] { return Format::percent(1.0); }, "100 %"},
        {[] { return Format::percent(-0.004); }, "-0.400 %"},
        {[] { return Format::percent(-0.5); }, "\u221250.0 %"},
        {[] { return Format::percent(nan); }, "\u2014"},
    };
    return table;
}

void expectTable()
{
    // The case number in a failure message is the row's position in the table, counted from 0.
    for (size_t i = 0; i < cases().size(); ++i)
        EXPECT_EQ(cases()[i].call(), cases()[i].expected) << "case " << i;
}

} // namespace

TEST(Format, ReadoutTexts)
{
    expectTable();
}

// Qt sets the process locale from the environment; the texts must not follow it.
TEST(Format, ReadoutTextsIgnoreTheProcessLocale)
{
    TestSupport::TempDir locales;
    if (!setlocale(LC_ALL, "de_DE.UTF-8")) {
        // Compile the locale into a private folder instead of the system's.
        auto made = TestSupport::run({"localedef", "-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
        if (made.exitCode == 0) {
            // LOCPATH is set just for the one setlocale call that must find the private folder.
            setenv("LOCPATH", locales.path().c_str(), 1);
            setlocale(LC_ALL, "de_DE.UTF-8");
            unsetenv("LOCPATH");
        }
    }
    // The probe tests the effect: without a decimal comma the table would pass and prove nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    if (std::string(probe) != "2,5") {
        // GTEST_SKIP returns from the test, so the locale is reset first.
        setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no German locale (install the locales package) to format under";
    }
    expectTable();
    setlocale(LC_ALL, "C");
}
