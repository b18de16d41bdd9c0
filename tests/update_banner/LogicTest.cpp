#include "update_banner/UpdateBannerLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace update_banner;
namespace Logic = update_banner::UpdateBannerLogic;

namespace {

// A window that may carry the banner: visible, able to become main, 800 × 600.
UpdateWindowCandidate window(qint64 id, const std::function<void(UpdateWindowCandidate&)>& change = {})
{
    UpdateWindowCandidate candidate;
    candidate.id = id;
    candidate.isVisible = true;
    candidate.canBecomeMain = true;
    candidate.hasTitleBar = true;
    candidate.width = 800;
    candidate.height = 600;
    if (change)
        change(candidate);
    return candidate;
}

} // namespace

TEST(UpdateBannerLogic, Eligibility)
{
    struct Case {
        const char* name;
        std::function<void(UpdateWindowCandidate&)> change;
        bool eligible;
    };
    const Case cases[] = {
        {"plain", {}, true},
        {"main only", [](auto& w) { w.canBecomeMain = false, w.isMain = true; }, true},
        {"no title bar, not key", [](auto& w) { w.hasTitleBar = false, w.isKey = false; }, true},
        {"smallest", [](auto& w) { w.width = 360, w.height = 160; }, true},
        {"hidden", [](auto& w) { w.isVisible = false; }, false},
        {"minimised", [](auto& w) { w.isMiniaturized = true; }, false},
        {"cannot be main", [](auto& w) { w.canBecomeMain = false; }, false},
        {"stay on top", [](auto& w) { w.isNormalLevel = false; }, false},
        {"sheet", [](auto& w) { w.isSheet = true; }, false},
        {"tool window", [](auto& w) { w.isPanel = true; }, false},
        {"updater's window", [](auto& w) { w.isUpdaterWindow = true; }, false},
        {"300 wide", [](auto& w) { w.width = 300; }, false},
        {"159 high", [](auto& w) { w.height = 159; }, false},
        {"width not a number", [](auto& w) { w.width = std::nan(""); }, false},
        {"height not a number", [](auto& w) { w.height = std::nan(""); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logic::isEligible(window(1, c.change)), c.eligible) << c.name;
}

TEST(UpdateBannerLogic, ChoiceTakesKeyThenMainThenFront)
{
    const auto key = [](auto& w) { w.isKey = true; };
    const auto main = [](auto& w) { w.isMain = true; };
    const auto panel = [](auto& w) { w.isPanel = true, w.isKey = true; };
    const auto hidden = [](auto& w) { w.isVisible = false, w.isKey = true, w.isMain = true; };

    EXPECT_EQ(Logic::choose({}), std::nullopt);
    EXPECT_EQ(Logic::choose({window(1, hidden), window(2, panel)}), std::nullopt);
    EXPECT_EQ(Logic::choose({window(1), window(2, main), window(3, key)}), 3);
    EXPECT_EQ(Logic::choose({window(1), window(2, main), window(3)}), 2);
    EXPECT_EQ(Logic::choose({window(1, hidden), window(2), window(3)}), 2);
    // A key tool window beside a main window: the main window carries it.
    EXPECT_EQ(Logic::choose({window(1, panel), window(2, main)}), 2);
}

TEST(UpdateBannerLogic, RouteIsTheBannerOnlyForAPlainBackgroundOffer)
{
    EXPECT_EQ(Logic::route(false, false, false, true, true), UpdateBannerRoute::banner);
    for (int flip = 0; flip < 5; ++flip) {
        bool f[5] = {false, false, false, true, true};
        f[flip] = !f[flip];
        EXPECT_EQ(Logic::route(f[0], f[1], f[2], f[3], f[4]), UpdateBannerRoute::standard) << flip;
    }
}

TEST(UpdateBannerLogic, PlacementAndActions)
{
    EXPECT_EQ(Logic::placement(true), UpdateBannerPlacement::titlebarAccessory);
    EXPECT_EQ(Logic::placement(false), UpdateBannerPlacement::overlay);

    using A = UpdateBannerAction;
    using S = UpdateBannerStage;
    EXPECT_EQ(Logic::actions(S::notDownloaded, true), (QList<A>{A::whatsNew, A::skip, A::later, A::install}));
    EXPECT_EQ(Logic::actions(S::downloaded, false), (QList<A>{A::skip, A::later, A::install}));
    EXPECT_EQ(Logic::actions(S::installing, true), (QList<A>{A::whatsNew, A::later, A::install}));
    EXPECT_EQ(Logic::actions(S::installing, false), (QList<A>{A::later, A::install}));
}

TEST(UpdateBannerLogic, BadgeRules)
{
    const QString ours = QStringLiteral("1");
    const std::optional<QString> none;
    EXPECT_EQ(Logic::badgeToSet(none, ours), ours);
    EXPECT_EQ(Logic::badgeToSet(QString(), ours), ours);
    EXPECT_EQ(Logic::badgeToSet(ours, ours), ours);
    EXPECT_EQ(Logic::badgeToSet(QStringLiteral("3"), ours), std::nullopt);

    EXPECT_TRUE(Logic::shouldClearBadge(ours, ours, true));
    EXPECT_FALSE(Logic::shouldClearBadge(ours, ours, false));
    EXPECT_FALSE(Logic::shouldClearBadge(QStringLiteral("2"), ours, true));
    EXPECT_FALSE(Logic::shouldClearBadge(none, ours, true));
}
