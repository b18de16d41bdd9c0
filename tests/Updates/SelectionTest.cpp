/*
 * Checks which build selectOffer picks for a user running build 10 on one fixed system, and how
 * old the last check must be for isCheckDue to ask for another. The selection rules are rows of a
 * table that one parameterized test runs through.
 */
#include "Platform/Updates/Schedule.h"
#include "Platform/Updates/Selection.h"

#include <gtest/gtest.h>

using namespace Updates;

namespace {

// An empty architecture or minimum means the item asks nothing of the system, so rows name just
// the requirement they test.
Item build(qint64 number, QString architecture = {}, QString glibc = {}, QString qt = {})
{
    Item item;
    item.version = QString::number(number);
    item.build = number;
    item.architecture = architecture;
    item.minimumGlibc = glibc;
    item.minimumQt = qt;
    return item;
}

const System here{"x86_64", "2.36", "6.4.2"};

struct SelectionCase {
    const char* name;
    std::vector<Item> items;
    std::optional<qint64> skipped;
    qint64 offered;  // 0: none
};

class Selection : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, OffersLargestFittingBuild)
{
    const auto offer = selectOffer(GetParam().items, 10, here, GetParam().skipped);
    // No offer is compared as 0, which works because no row uses 0 as a build number.
    EXPECT_EQ(offer ? offer->build : 0, GetParam().offered);
}

// Versions compare by number, part by part: Qt 6.10 is newer than 6.4.2, though as text it would
// sort below it. A skip hides that one build: with 13 skipped, both 12 and 14 are still offered.
INSTANTIATE_TEST_SUITE_P(
    Updates, Selection,
    testing::Values(
        SelectionCase{"Newest", {build(11), build(13), build(12)}, {}, 13},
        SelectionCase{"NothingNewer", {build(9), build(10)}, {}, 0},
        SelectionCase{"OtherArchitecture", {build(12), build(13, "arm64")}, {}, 12},
        SelectionCase{"SameArchitecture", {build(12), build(13, "x86_64")}, {}, 13},
        SelectionCase{"NewerGlibc", {build(12, {}, "2.36"), build(13, {}, "2.37")}, {}, 12},
        SelectionCase{"NewerQt", {build(12, {}, {}, "6.4.2"), build(13, {}, {}, "6.10")}, {}, 12},
        SelectionCase{"OlderQtFits", {build(13, {}, "2.31", "6.2")}, {}, 13},
        SelectionCase{"SkippedBuildAlone", {build(13)}, 13, 0},
        SelectionCase{"NextBelowSkipped", {build(12), build(13)}, 13, 12},
        // A forged build skipped once hides no real release, in the feed with it or later.
        SelectionCase{"ForgedHugeSkipped", {build(21), build(9007199254740992), build(30)}, 9007199254740992, 30},
        SelectionCase{"AfterForgedSkipped", {build(21), build(30)}, 9007199254740992, 30},
        SelectionCase{"NewerThanSkipped", {build(12), build(14)}, 13, 14},
        SelectionCase{"SkippedOlder", {build(12)}, 11, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Schedule, DueChecks)
{
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    // A null time stands for never having checked.
    EXPECT_TRUE(isCheckDue({}, now));
    EXPECT_FALSE(isCheckDue(now, now));
    // One second short of a day, 86,399 s, is not due; the full 86,400 s on the next line is.
    EXPECT_FALSE(isCheckDue(now.addSecs(-(24 * 3600 - 1)), now));
    EXPECT_TRUE(isCheckDue(now.addSecs(-24 * 3600), now));
    EXPECT_TRUE(isCheckDue(now.addSecs(60), now));  // the clock was set back
}

} // namespace
