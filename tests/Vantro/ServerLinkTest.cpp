#include "Vantro/Audio/ServerLink.h"
#include "tests/support/PulseServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Vantro::ServerLink;
using TestSupport::PulseServer;

TEST(ServerLink, ADeadServerIsReplacedByARetryOnlyWhileActive)
{
    auto& server = PulseServer::shared();
    int dropped = 0;
    int connected = 0;
    ServerLink link([&] { ++dropped; }, [&] { ++connected; });
    EXPECT_FALSE(link.server());
    link.activate();
    ASSERT_TRUE(link.server());
    const auto* first = link.server();
    EXPECT_EQ(connected, 0) << "the first connection is the caller's to use";

    server.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.server()->connection().connected(); }));
    link.deactivate();
    server.restart();
    QTest::qWait(3000);
    EXPECT_EQ(link.server(), first) << "an inactive link does not reconnect";

    link.activate();
    EXPECT_EQ(dropped, 1);
    ASSERT_NE(link.server(), first);
    EXPECT_TRUE(link.server()->connection().connected());

    server.kill();
    server.restart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected == 1; }, 60'000));
    EXPECT_EQ(dropped, 2);
    EXPECT_TRUE(link.server()->connection().connected());
}

// The retries wait for a server that does not answer on a worker thread: the
// main thread keeps turning, where a connection attempt would hold it for its
// 2 s deadline. Only a pause that long tells a held thread; shorter ones are
// a busy machine's.
TEST(ServerLink, AStoppedServerHoldsOnlyTheFirstConnection)
{
    auto& server = PulseServer::shared();
    int connected = 0;
    ServerLink link([] {}, [&] { ++connected; });
    server.stop();
    link.activate();
    EXPECT_FALSE(link.server());

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    beat.start(50);
    QTest::qWait(5000);
    EXPECT_LT(longestGap, 2000);
    EXPECT_EQ(connected, 0);

    server.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected == 1; }, 60'000));
    ASSERT_TRUE(link.server());
    EXPECT_TRUE(link.server()->connection().connected());
}
