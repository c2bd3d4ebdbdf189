#include "setup_importhelpers.h"

#include "ulvo_brindlesession.h"
#include "ulvocom_var.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{

using ryn::kps::DbcTextScrambling;

std::vector<std::uint8_t> decoded(const std::vector<std::uint16_t>& words, std::int32_t count,
                                  const DbcTextScrambling& scrambling)
{
    std::vector<std::uint8_t> bytes(words.size() + 2, 0xEE);
    ryn::kps::decodeDbcText(words.data(), bytes.data(), count, scrambling);
    return bytes;
}

} // namespace

TEST(DbcText, RoundTripsEveryCountUnderSeveralScramblings)
{
    const DbcTextScrambling scramblings[] = {{0, 1, 1, 0}, {3, 7, 5, 11}, {1, 250, 2, 253}};
    for (const DbcTextScrambling& scrambling : scramblings)
        for (std::int32_t count : {0, 1, 2, 255, 256, 1024})
        {
            std::vector<std::uint8_t> text(static_cast<std::size_t>(count));
            std::iota(text.begin(), text.end(), std::uint8_t(32));
            std::vector<std::uint16_t> words(text.size());
            ryn::kps::encodeDbcText(text.data(), words.data(), count, scrambling);
            std::vector<std::uint8_t> back(text.size());
            ryn::kps::decodeDbcText(words.data(), back.data(), count, scrambling);
            EXPECT_EQ(back, text) << "count " << count << ", step " << int(scrambling.step);
        }
}

TEST(DbcText, CountsDivisorsAndQuotients)
{
    // No byte written for an empty or negative count.
    EXPECT_EQ(decoded({100, 100}, 0, {}), std::vector<std::uint8_t>(4, 0xEE));
    EXPECT_EQ(decoded({100, 100}, -3, {}), std::vector<std::uint8_t>(4, 0xEE));
    // The divisor 255 wraps to 0 and is raised to the minimum 2 before dividing.
    const DbcTextScrambling wrapping{0, 255, 2, 1};
    EXPECT_EQ(decoded({510, 8}, 2, wrapping), (std::vector<std::uint8_t>{2, 4, 0xEE, 0xEE}));
    // A zero minimum still never divides by zero; a quotient above 255 keeps its low byte.
    const DbcTextScrambling zero{0, 0, 0, 0};
    EXPECT_EQ(decoded({0x1234}, 1, zero), (std::vector<std::uint8_t>{0x34, 0xEE, 0xEE}));
}

class EntryValueTest : public ::testing::Test
{
protected:
    double real() const
    {
        double value = 0;
        EXPECT_EQ(BL5_getValue(entry.handle(), 1026, &value, sizeof value), int(sizeof value));
        return value;
    }
    bool hasInteger() const { return BL5_valueHandle(entry.handle(), 1025) != nullptr; }
    void setInteger(std::uint16_t value) { BL5_setValue(entry.handle(), 1025, &value, sizeof value); }

    Brindle5::LegacySession session;
    Brindle5::Item entry{Brindle5::Item::appendItem(session.root(), 40)};
};

TEST_F(EntryValueTest, NumbersByTypeCode)
{
    const struct
    {
        ulvocom::Var number;
        double expected;
    } cases[] = {
        {ulvocom::Var::fromDouble(-2.5), -2.5},
        {ulvocom::Var::fromFloat(0.1f), double(0.1f)},
        {ulvocom::Var(0xFFFFFFFFFFFFFFFFull, ulvocom::Var::kI32), -1.0},
        {ulvocom::Var(0x8000000000000000ull, ulvocom::Var::kU32), std::ldexp(1.0, 63)},
        {ulvocom::Var(7, ulvocom::Var::kU32), 7.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(ryn::kps::setEntryValue(entry, c.number));
        EXPECT_EQ(real(), c.expected);
    }
}

TEST_F(EntryValueTest, TheIntegerGoesEvenWhenTheRealStays)
{
    setInteger(3);
    EXPECT_TRUE(ryn::kps::setEntryValue(entry, ulvocom::Var(3, ulvocom::Var::kU32)));
    EXPECT_FALSE(hasInteger());
    setInteger(3);
    EXPECT_FALSE(ryn::kps::setEntryValue(entry, ulvocom::Var(3, ulvocom::Var::kU32)));
    EXPECT_FALSE(hasInteger());
    EXPECT_EQ(real(), 3.0);
}
