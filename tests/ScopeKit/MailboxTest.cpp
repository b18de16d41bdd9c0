#include "ScopeKit/Mailbox.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ScopeKit;

TEST(Mailbox, GivesTheLatestPostedValue)
{
    struct Command { double level; bool running; std::int64_t restart; };
    Mailbox<Command> mailbox({-20, false, 0});

    auto first = mailbox.tryRead();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->level, -20);

    mailbox.post({-6, true, 1});
    mailbox.post({-12, true, 2});
    for (int read = 0; read < 2; ++read) {
        auto value = mailbox.tryRead();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->level, -12);
        EXPECT_TRUE(value->running);
        EXPECT_EQ(value->restart, 2);
    }
    EXPECT_EQ(mailbox.posted().restart, 2);
}
