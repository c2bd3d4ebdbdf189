/*
 * Checks two helpers that add derived data to a logger setup: one keeps a single log_eswap maths
 * channel in step with the logger's byte swap option, the other turns a signal's value
 * descriptions into a sensor's text table.
 */
#include "can_setupchannels.h"

#include <gtest/gtest.h>

namespace
{

// Collects every match rather than the first, so that a duplicate channel shows up in the size of
// the result.
std::vector<ryn::LogChannelInfo::Ptr> eswapChannels(ryn::LoggerSetupKvt& setup)
{
    std::vector<ryn::LogChannelInfo::Ptr> found;
    for (const ryn::LogChannelInfo::Ptr& channel : setup.maths().elements())
        if (channel->name == "log_eswap")
            found.push_back(channel);
    return found;
}

// All three rounds work on the same setup, so the first creates the channel and the later two must
// update it, leaving the maths count one above the start. A first-port option of 1 gives the
// script digit 0, and 0 gives 1. The row {0, 1} yields "1", which shows that the second port's
// option has no influence.
TEST(CanSetupChannels, OneWordOrderChannelFollowsTheFirstPortsSwapOption)
{
    ryn::LoggerSetupKvt setup;
    setup.newSetup(30);
    const std::size_t mathsBefore = setup.mathsCount();
    const std::string comment = "# Indicates endian-ness of CAN words logged by the logger.\n";
    for (const auto& [first, second, digit] :
         {std::tuple{1, 0, "0"}, std::tuple{0, 1, "1"}, std::tuple{1, 1, "0"}})
    {
        ryn::vmf::LoggerOptions options = setup.optionBlock();
        options.can1SwapBytes = static_cast<std::uint8_t>(first);
        options.can2SwapBytes = static_cast<std::uint8_t>(second);
        setup.setLoggerOptions(options);
        ryn::ensureLogEswapChannel(setup);
        const auto channels = eswapChannels(setup);
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_TRUE(channels[0]->flags.maths);
        EXPECT_EQ(channels[0]->script.utf8_string(), comment + digit);
        EXPECT_EQ(setup.findMaths("log_eswap"), channels[0]);
        EXPECT_EQ(setup.mathsCount(), mathsBefore + 1);
    }
}

// The key -1 is stored as the 32-bit value 0xFFFFFFFF and therefore sorts last, after 3; a signed
// comparison would put it first. The second value of each entry, b, stays 0.
TEST(CanSetupChannels, ValueTableHoldsTheDescriptionsSortedByTheirUnsignedValue)
{
    sdb::SignalSpec gear;
    gear.valueDescriptions = {{3, "Third"}, {1, "First"}, {-1, "Fault"}, {2, "Second"}};
    ryn::LogSensorInfo sensor;
    ryn::fillValueTable(sensor, gear);
    EXPECT_TRUE(sensor.flags & ryn::LogSensorInfo::kKindFunctionText);
    const auto& entries = sensor.textTable.entries();
    const std::pair<std::uint64_t, std::string> expected[] = {
        {1, "First"}, {2, "Second"}, {3, "Third"}, {0xFFFFFFFF, "Fault"}};
    // Stops the test on a size mismatch, as the loop below indexes expected by the position in
    // entries.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].a.payload(), expected[i].first);
        EXPECT_EQ(entries[i].text.utf8_string(), expected[i].second);
        EXPECT_EQ(entries[i].b.payload(), 0u);
    }
}

} // namespace
