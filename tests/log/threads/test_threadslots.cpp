// Objects kept per reading thread go back only to the thread that left them, however many
// threads came and went meanwhile.
#include "log_threadslots.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace
{

TEST(ThreadSlots, WhatALiveThreadLeftGoesToNoOtherThread)
{
    ryn::ThreadSlots<int> slots;
    std::promise<void> left;
    std::promise<void> othersDone;
    std::unique_ptr<int> found;
    std::thread keeper(
        [&]
        {
            slots.giveBack(std::make_unique<int>(7));
            left.set_value();
            othersDone.get_future().wait();
            found = slots.take();
        });
    left.get_future().wait();
    int foreign = 0;
    for (std::size_t k = 0; k < 2 * ryn::ThreadSlots<int>::kSlots; ++k)
        std::thread([&] { foreign += slots.take() ? 1 : 0; }).join();
    othersDone.set_value();
    keeper.join();
    EXPECT_EQ(foreign, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, 7);
}

} // namespace
