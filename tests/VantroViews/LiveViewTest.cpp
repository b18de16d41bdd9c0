#include "Vantro/Controls/RootView.h"
#include "Vantro/Model/LiveController.h"
#include "Vantro/Controls/LiveView.h"

#include <gtest/gtest.h>

// The shell's view of Live is the root view over the controller's model.
TEST(LiveView, ShowsTheRootViewOfTheControllersModel)
{
    Vantro::LiveController controller({{}, {}, [] { return SonivetKit::DeliverySpec::ebuR128(); }, {}}, false);
    Vantro::LiveView view(controller);
    ASSERT_NE(view.rootView(), nullptr);
    EXPECT_EQ(view.rootView()->parentWidget(), &view);
    EXPECT_EQ(view.rootView()->title(), "Demo signal — Sonivet");
}
