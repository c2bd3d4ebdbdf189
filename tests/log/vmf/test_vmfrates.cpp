// How rates are stored in the three values of a channel item.
#include "vmf_file.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using ryn::LogRate;
using ryn::vmf::File;

// Checks both directions of the mapping between a log rate and three stored values: ticks in
// 13513, microseconds in 10015 and a table index in 1050. Items are built in an in-memory session,
// so no log file is needed. The read table sets chosen values and lets readRate pick among them.
// The write table starts from items with old values, lets writeRate replace or remove them, and
// then reads the result back.
class VmfRates : public ::testing::Test
{
protected:
    // Appends one item and returns the last, so the first call gives index 0 and the second index
    // 1. A new item for each case keeps values of earlier cases out of the result.
    BL5_Item freshItem()
    {
        BL5_appendItems(session.root(), 107, 1);
        return BL5_getItem(session.root(), 107, BL5_getItemCount(session.root(), 107) - 1);
    }
    // Gives nullopt unless the stored size is exactly that of T, which lets a test tell a missing
    // value from a stored zero.
    template<class T>
    std::optional<T> stored(BL5_Item item, std::uint16_t vid)
    {
        T value{};
        if (BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
            return std::nullopt;
        return value;
    }

    Brindle5::LegacySession session;
    const ulvo::Rational milli{1, 1000};
};

TEST_F(VmfRates, ReadTable)
{
    struct Case
    {
        std::optional<std::int64_t> ticks;
        std::optional<std::int32_t> micro;
        std::optional<std::uint8_t> index;
        LogRate expected;
    };
    const LogRate off(LogRate::Kind::Off, ulvo::Rational(1, 1));
    // Ticks win over microseconds, and microseconds over the index. 20000 microseconds are 1/50 s,
    // but 50 ticks of 1/1000 s beside them give 1/20 s. Zero ticks mean off, whereas zero
    // microseconds pass the choice on to the index, where 16 is 300 s. Index 17 has no entry and
    // reads as off, like an item with no values.
    const Case cases[] = {
        {std::nullopt, 20000, std::nullopt, LogRate(LogRate::Kind::Fixed, ulvo::Rational(1, 50))},
        {50, 20000, 3, LogRate(LogRate::Kind::Fixed, ulvo::Rational(1, 20))},
        {0, std::nullopt, std::nullopt, LogRate(LogRate::Kind::Off, ulvo::Rational(0, 1))},
        {std::nullopt, -1, std::nullopt, LogRate(LogRate::Kind::Variable)},
        {std::nullopt, -2, std::nullopt, LogRate(LogRate::Kind::Undefined)},
        {std::nullopt, -3, std::nullopt, LogRate(LogRate::Kind::Constant)},
        {std::nullopt, 0, 16, LogRate(LogRate::Kind::Fixed, ulvo::Rational(300, 1))},
        {std::nullopt, std::nullopt, 0, LogRate(LogRate::Kind::Fixed, ulvo::Rational(1, 1000))},
        {std::nullopt, std::nullopt, 17, off},
        {std::nullopt, std::nullopt, std::nullopt, off},
    };
    for (const Case& c : cases)
    {
        BL5_Item item = freshItem();
        if (c.ticks)
            BL5_setValue(item, 13513, &*c.ticks, 8);
        if (c.micro)
            BL5_setValue(item, 10015, &*c.micro, 4);
        if (c.index)
            BL5_setValue(item, 1050, &*c.index, 1);
        const LogRate rate = File::readRate(item, milli);
        // One item is appended per case, so the count printed on failure is the one-based row of
        // the table.
        EXPECT_EQ(rate.kind(), c.expected.kind()) << BL5_getItemCount(session.root(), 107);
        if (rate.kind() == LogRate::Kind::Fixed)
        {
            EXPECT_EQ(rate.period(), c.expected.period());
        }
    }
}

TEST_F(VmfRates, UnknownNegativeCodeThrows)
{
    BL5_Item item = freshItem();
    const std::int32_t code = -4;
    BL5_setValue(item, 10015, &code, 4);
    // The message is checked too, so the exception is caught by hand, and FAIL covers the path
    // where nothing is thrown.
    try
    {
        File::readRate(item, milli);
        FAIL();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), L"Unknown log rate -4");
    }
}

TEST_F(VmfRates, WriteTable)
{
    struct Case
    {
        LogRate rate;
        ulvo::Rational base;
        bool hadTicks;
        std::optional<std::int64_t> ticks;
        std::optional<std::int32_t> micro;
        std::optional<std::uint8_t> index;
    };
    // With a 1/1000 s base, ticks are written just where the item already had them. A 1/32768 s
    // base gets them anyway: 0.02 * 32768 = 655.36, stored as 655. 7 ms has no table index, so
    // 1050 goes away. Kinds other than fixed drop old ticks, and off leaves none of the three
    // values.
    const Case cases[] = {
        {LogRate::fromMilliseconds(20), milli, false, std::nullopt, 20000, 4},
        {LogRate::fromMilliseconds(7), milli, false, std::nullopt, 7000, std::nullopt},
        {LogRate::fromMilliseconds(300000), milli, false, std::nullopt, 300000000, 16},
        {LogRate::fromMilliseconds(20), milli, true, 20, 20000, 4},
        {LogRate::fromMilliseconds(20), ulvo::Rational(1, 32768), false, 655, 20000, 4},
        {LogRate(LogRate::Kind::Variable), ulvo::Rational(1, 32768), true, std::nullopt, -1, std::nullopt},
        {LogRate(LogRate::Kind::Constant), milli, false, std::nullopt, -3, std::nullopt},
        {LogRate(LogRate::Kind::Off), milli, true, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        BL5_Item item = freshItem();
        // No row expects index 9 or, below, 1 tick, so a leftover from before the write shows up
        // as a mismatch.
        const std::uint8_t stale = 9;
        BL5_setValue(item, 1050, &stale, 1);
        if (c.hadTicks)
        {
            const std::int64_t old = 1;
            BL5_setValue(item, 13513, &old, 8);
        }
        File::writeRate(item, c.rate, c.base);
        EXPECT_EQ(stored<std::int64_t>(item, 13513), c.ticks) << c.rate.describe();
        EXPECT_EQ(stored<std::int32_t>(item, 10015), c.micro) << c.rate.describe();
        EXPECT_EQ(stored<std::uint8_t>(item, 1050), c.index) << c.rate.describe();
        // What was written reads back as the same rate.
        const LogRate back = File::readRate(item, c.base);
        // The period is left out because ticks can round it: 655/32768 s is slightly less than 20
        // ms.
        EXPECT_EQ(back.kind(), c.rate.kind()) << c.rate.describe();
    }
}

TEST_F(VmfRates, KindsWithoutStorageThrow)
{
    EXPECT_THROW(File::writeRate(freshItem(), LogRate::burst(1000000), milli), ulvo::Exception);
    // 255 stands for a rate without a table entry, be it an unlisted period such as 1/3 s or a
    // kind that has no period.
    EXPECT_EQ(File::rateTableIndex(LogRate(LogRate::Kind::Fixed, ulvo::Rational(1, 3))), 255);
    EXPECT_EQ(File::rateTableIndex(LogRate::fromMilliseconds(1)), 0);
    EXPECT_EQ(File::rateTableIndex(LogRate(LogRate::Kind::Variable)), 255);
}

} // namespace
