// Runs against a virtual CAN interface; set one up with
//   ip link add dev vcan0 type vcan mtu 72 && ip link set up vcan0
// (RYN_VCAN names another). Without AF_CAN or the interface the suite skips itself.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "devices/can_backend.h"

namespace
{

// Skipping in SetUp keeps the test body from running, so the bodies can rely on the interface
// being there.
class SocketCanOnVcan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv("RYN_VCAN");
        m_name = name ? name : "vcan0";
        if (!m_backend.available())
            GTEST_SKIP() << "this machine has no AF_CAN sockets";
        if (!m_backend.present(m_name))
            GTEST_SKIP() << "no interface " << m_name << " (see the set-up line at the top of this file)";
    }

    // Returns null after recording a failure when the open fails, since a fatal assertion can't be
    // used in a function that returns a value. Callers must therefore check the pointer before
    // they use it.
    std::unique_ptr<platform::devices::CanChannel> openChannel()
    {
        int error = 0;
        auto channel = m_backend.open(m_name, true, error);
        EXPECT_TRUE(channel) << "errno " << error;
        return channel;
    }

    platform::devices::CanBackend& m_backend = platform::devices::socketCanBackend();
    std::string m_name;
};

TEST_F(SocketCanOnVcan, FramesPassBetweenTwoSocketsWithTheirFlags)
{
    auto sender = openChannel();
    // The receiver has to be open before the first send, because a CAN socket gets no frames from
    // before it was bound.
    auto receiver = openChannel();
    ASSERT_TRUE(sender && receiver);

    platform::devices::CanWireFrame extended;
    // This id needs 29 bits, so it would not survive as a standard 11-bit one.
    extended.id = 0x1ABCDEF0;
    extended.extended = true;
    extended.length = 3;
    extended.data = {1, 2, 3};
    platform::devices::CanWireFrame fd;
    fd.id = 0x123;
    fd.fd = true;
    fd.bitRateSwitch = true;
    // 10 is not a valid CAN FD length, so the frame arrives with 12. Byte 9 is the last one of the
    // payload and shows that nothing was cut off.
    fd.length = 10;
    fd.data[9] = 0x99;
    ASSERT_EQ(sender->send(extended), 0);
    ASSERT_EQ(sender->send(fd), 0);

    platform::devices::CanWireFrame got;
    ASSERT_EQ(receiver->wait(1000), platform::devices::CanWait::Readable);
    ASSERT_EQ(receiver->receive(got), 0);
    EXPECT_TRUE(got.extended);
    EXPECT_EQ(got.id, 0x1ABCDEF0u);
    EXPECT_EQ(got.length, 3);
    EXPECT_EQ(got.data[2], 3);
    EXPECT_NE(got.timestampNs, 0u);
    ASSERT_EQ(receiver->wait(1000), platform::devices::CanWait::Readable);
    ASSERT_EQ(receiver->receive(got), 0);
    EXPECT_TRUE(got.fd);
    EXPECT_TRUE(got.bitRateSwitch);
    EXPECT_EQ(got.length, 12);
    EXPECT_EQ(got.data[9], 0x99);
    // With both frames taken, a receive without a wait returns at once with EAGAIN and does not
    // block.
    EXPECT_EQ(receiver->receive(got), EAGAIN);
    EXPECT_EQ(receiver->pending(), 0);
}

TEST_F(SocketCanOnVcan, CancelEndsAWaitOnAnotherThread)
{
    auto channel = openChannel();
    ASSERT_TRUE(channel);
    const auto start = std::chrono::steady_clock::now();
    // The lambda uses the channel by reference, so the thread must be joined before the channel
    // goes away.
    std::thread canceller(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            channel->cancel();
        });
    // A non-fatal check, so that the join is reached even on failure; destroying a thread that is
    // still joinable would end the process.
    EXPECT_EQ(channel->wait(5000), platform::devices::CanWait::Cancelled);
    canceller.join();
    // Two seconds lies well between the cancel after 50 ms and the timeout of 5000 ms, so it tells
    // the two apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The cancel was used up by the wait it ended, so the channel can be waited on again.
    EXPECT_EQ(channel->wait(10), platform::devices::CanWait::TimedOut);
}

TEST_F(SocketCanOnVcan, UnknownInterfaceIsRefused)
{
    int error = 0;
    EXPECT_FALSE(m_backend.open("nocan9", false, error));
    EXPECT_EQ(error, ENODEV);
    EXPECT_EQ(m_backend.bitRate(m_name), 0u); // a virtual link has no bit timing
}

} // namespace
