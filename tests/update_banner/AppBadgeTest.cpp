#include "LauncherEntry.h"

#include "Platform/Desktop/AppBadge.h"

#include <QTest>
#include <gtest/gtest.h>

using Desktop::AppBadge;

TEST(AppBadge, PublishesItsLabelAsTheIconsCount)
{
    LauncherEntry dock;
    AppBadge::shared().setLabel(QStringLiteral("1"));
    EXPECT_EQ(AppBadge::shared().label(), QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.updates.size() == 1; }));
    EXPECT_EQ(dock.updates[0].application, QStringLiteral("application://sonivet.desktop"));
    EXPECT_EQ(dock.updates[0].properties.value("count").toLongLong(), 1);
    EXPECT_EQ(dock.updates[0].properties.value("count-visible"), true);

    AppBadge::shared().setLabel(std::nullopt);
    EXPECT_EQ(AppBadge::shared().label(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.updates.size() == 2; }));
    EXPECT_EQ(dock.updates[1].properties.value("count-visible"), false);
}
