/*
 * Checks three parts of the CAN backend that need no socket: folding error frames into a bus
 * state, sorting error frames into kinds, and padding CAN FD payload lengths. The first two get
 * their input from canErrorFrameOf, which fills a frame from the kernel's CAN_ERR constants. The
 * bus state test is one sequence on a single CanBusState, so its steps can't be reordered.
 */
#include <gtest/gtest.h>

#include <linux/can.h>
#include <linux/can/error.h>

#include "devices/can_backend.h"

namespace
{

platform::devices::CanWireFrame canErrorFrameOf(std::uint32_t errorClass, std::uint8_t controller = 0)
{
    platform::devices::CanWireFrame frame;
    frame.error = true;
    frame.errorClass = errorClass;
    frame.length = 8;
    // The kernel reports the controller status in data byte 1 of an error frame.
    frame.data[1] = controller;
    return frame;
}

TEST(CanBusState, FollowsErrorFramesUntilRestart)
{
    platform::devices::CanBusState state;
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_CRTL, CAN_ERR_CRTL_RX_WARNING));
    EXPECT_TRUE(state.warning);
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_CRTL, CAN_ERR_CRTL_TX_PASSIVE));
    EXPECT_TRUE(state.passive);
    // One ACTIVE frame takes back both flags, although one was set by a receive bit and the other
    // by a transmit bit.
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_CRTL, CAN_ERR_CRTL_ACTIVE));
    EXPECT_FALSE(state.warning);
    EXPECT_FALSE(state.passive);

    // The overflow comes before bus-off to show that it outlasts that frame; the restart then
    // clears both.
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_CRTL, CAN_ERR_CRTL_RX_OVERFLOW));
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_BUSOFF));
    EXPECT_TRUE(state.rxOverflow);
    EXPECT_TRUE(state.busOff);
    platform::devices::applyCanErrorFrame(state, canErrorFrameOf(CAN_ERR_RESTARTED));
    EXPECT_FALSE(state.busOff);
    EXPECT_FALSE(state.rxOverflow);

    // A data frame says nothing about the bus.
    platform::devices::CanWireFrame data = canErrorFrameOf(CAN_ERR_BUSOFF);
    // The class still says bus-off, so only the cleared error flag keeps the state unchanged.
    data.error = false;
    platform::devices::applyCanErrorFrame(state, data);
    EXPECT_FALSE(state.busOff);
}

TEST(CanBusState, ErrorKinds)
{
    using platform::devices::CanErrorKind;
    // Overflow wins when a frame also carries a protocol error. RX_PASSIVE shares the CAN_ERR_CRTL
    // class with the overflows yet is StateOnly, so the class alone can't decide the kind.
    const struct
    {
        std::uint32_t errorClass;
        std::uint8_t controller;
        CanErrorKind kind;
    } cases[] = {
        {CAN_ERR_CRTL, CAN_ERR_CRTL_RX_OVERFLOW, CanErrorKind::Overflow},
        {CAN_ERR_CRTL | CAN_ERR_PROT, CAN_ERR_CRTL_TX_OVERFLOW, CanErrorKind::Overflow},
        {CAN_ERR_PROT, 0, CanErrorKind::BusError},
        {CAN_ERR_ACK, 0, CanErrorKind::BusError},
        {CAN_ERR_BUSERROR, 0, CanErrorKind::BusError},
        {CAN_ERR_CRTL, CAN_ERR_CRTL_RX_PASSIVE, CanErrorKind::StateOnly},
        {CAN_ERR_BUSOFF, 0, CanErrorKind::StateOnly},
        {CAN_ERR_RESTARTED, 0, CanErrorKind::StateOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::devices::canErrorKind(canErrorFrameOf(c.errorClass, c.controller)), c.kind)
            << std::hex << c.errorClass << " " << int(c.controller);
}

TEST(CanFdLength, RoundsUpToTheNextDlcLength)
{
    // Lengths up to 8 stay as they are; beyond that the steps widen, so 9 becomes 12 and 33
    // becomes 48.
    const std::pair<int, int> cases[] = {{0, 0},   {8, 8},   {9, 12},  {12, 12}, {13, 16}, {20, 20},
                                         {21, 24}, {25, 32}, {33, 48}, {49, 64}, {64, 64}};
    for (auto [length, padded] : cases)
        EXPECT_EQ(platform::devices::canFdPaddedLength(static_cast<std::uint8_t>(length)), padded) << length;
}

} // namespace
