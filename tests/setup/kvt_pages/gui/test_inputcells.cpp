/*
 * Checks the functions that read and write bit fields in a packed input word, and the ones that
 * turn an input's kind, flags and source byte into cell text. The tests need no window or setup:
 * they pass plain values, or a LogChannelInfo filled in on the spot. The word tests start mostly
 * from words with bits set outside the field, so a write that spills over shows up as a changed
 * neighbour.
 */
#include "kvt_inputcells.h"

#include <gtest/gtest.h>

#include <string>

namespace ryn::testing
{
namespace
{

// The field counts steps of 1/256 in bits 8 to 15: 0.05 * 256 = 12.8 is cut to 12, which reads
// back as 0.047, and 1.5 stops at 255.
TEST(InputCells, MetresPerPulseAreClampedAndTruncatedToTheStep)
{
    struct Case
    {
        double entered;
        std::uint32_t stored;
        const char* shown;
    };
    const Case cases[] = {{1.5, 255, "0.996"}, {-0.2, 0, "0.000"}, {0.05, 12, "0.047"}, {0.5, 128, "0.500"}};
    for (const Case& c : cases)
    {
        // Bits outside 8..15 survive the write.
        const std::uint32_t word = withMetresPerPulse(0xABCD00EFu, c.entered);
        EXPECT_EQ((word >> 8) & 0xFFu, c.stored) << c.entered;
        EXPECT_EQ(word & ~0xFF00u, 0xABCD00EFu) << c.entered;
        EXPECT_EQ(metresPerPulseText(word).utf8_string(), c.shown) << c.entered;
    }
}

TEST(InputCells, PulseCountCodeTakesBitsFiveToSevenOnly)
{
    const std::uint32_t word = withPulseCountCode(0xFFFFFF1Fu, 2);
    // Code 2 shifted left by 5 is 0x40, which turns the low byte 0x1F into 0x5F.
    EXPECT_EQ(word, 0xFFFFFF5Fu);
    EXPECT_EQ(pulseCountCode(word), 2u);
    EXPECT_EQ(pulseCountOf(2), 5);
    EXPECT_EQ(pulseCountOf(7), 200);
    EXPECT_EQ(pulseCountCode(withPulseCountCode(0, 7)), 7u);
}

TEST(InputCells, SpeedTypeNamesFourCodes)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {6, "Frequency"}, {7, "Switched"}, {8, "Pulse Width"}, {9, "PWM %"}, {3, "-"}, {10, "-"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(speedTypeText(code).utf8_string(), text) << code;
}

TEST(InputCells, PullUpModeTextFollowsTheInputsFlags)
{
    struct Case
    {
        bool pullUp;
        bool wiring;
        std::uint8_t byte;
        const char* text;
    };
    // The pull-up flag blanks the text whatever the wiring flag says. Without it the byte counts
    // only when the wiring flag is set, where 1 reads S/E.
    const Case cases[] = {{true, false, 4, ""},     {true, true, 1, ""},      {false, false, 1, "-"},
                          {false, true, 2, "Diff"}, {false, true, 0, "Diff"}, {false, true, 1, "S/E"}};
    for (const Case& c : cases)
    {
        LogChannelInfo input;
        input.flags.sourceFlag12 = c.pullUp;
        input.flags.sourceFlag13 = c.wiring;
        input.sourceByte = c.byte;
        EXPECT_EQ(pullUpModeText(input).utf8_string(), c.text) << int(c.byte);
    }
}

TEST(InputCells, Rk3ModeAndPullUpByInputKind)
{
    struct Case
    {
        std::int32_t type;
        std::uint8_t byte;
        const char* mode;
        bool choice;
        bool pullUp;
    };
    // With kind 3 the low three bits pick the mode, and bit 3 (0x08, 0x0C) takes away mode, choice
    // and pull-up together.
    const Case cases[] = {{3, 0x00, "Analogue", true, true},
                          {3, 0x03, "Speed", true, true},
                          {3, 0x05, "Thermocouple", true, false},
                          {3, 0x04, "Analogue", true, false},
                          {3, 0x08, "", false, false},
                          {3, 0x0C, "", false, false},
                          {6, 0x00, "", false, false}};
    for (const Case& c : cases)
    {
        LogChannelInfo input;
        input.sourceKind = c.type;
        input.sourceByte = c.byte;
        EXPECT_EQ(rk3ModeText(input).utf8_string(), c.mode) << int(c.byte);
        EXPECT_EQ(rk3HasModeChoice(input), c.choice) << int(c.byte);
        EXPECT_EQ(rk3HasPullUp(input), c.pullUp) << int(c.byte);
    }
}

} // namespace
} // namespace ryn::testing
