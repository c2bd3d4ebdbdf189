#include "ulvo_lookbeforesleep.h"

#include <gtest/gtest.h>

namespace
{

// Work there at once is taken without waiting; waits that keep outlasting the look make the
// thread stop looking, so that it sleeps at once.
TEST(LookBeforeSleep, LooksLessAfterEachWaitItOutlastedUntilItSleepsAtOnce)
{
    ulvo::LookBeforeSleep looking;
    int asked = 0;
    EXPECT_TRUE(looking.look([&] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    for (int wait = 0; wait < 8; ++wait)
        EXPECT_FALSE(looking.look([] { return false; }));
    asked = 0;
    EXPECT_FALSE(looking.look([&] { return ++asked < 0; }));
    EXPECT_EQ(asked, 1);
}

} // namespace
