/*
 * Reads the defaults of a model that has just been built and never started, with empty settings
 * and data folders behind it, so each expected value is what a first launch finds.
 */
#include "tests/Vantro/ModelFixture.h"

using Vantro::AppModel;

TEST_F(LiveModelTest, FirstLaunchStartsOnTheDemoWithAFreshCurrentSetup)
{
    AppModel model(true);
    EXPECT_EQ(model.setup().name, "Current");
    EXPECT_EQ(model.setup().demo, ScopeKit::DemoSignal::sine);
    EXPECT_EQ(model.source(), Vantro::InputSource::demo());
    EXPECT_EQ(model.inputChannels(), AppModel::Pair(0, 1));
    EXPECT_FALSE(model.allowFullLevel());
    EXPECT_FALSE(model.generatorWarningAccepted());
    EXPECT_FALSE(model.onboardingDone());
    EXPECT_TRUE(model.setups().empty());
    EXPECT_TRUE(model.references().empty());
    EXPECT_TRUE(model.profiles().empty());
    EXPECT_FALSE(model.notice());
}
