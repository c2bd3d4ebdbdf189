/*
 * Exercises LogRate, which pairs a kind with a period held as a fraction of seconds, and TimeBase,
 * which converts two fractions to nanoseconds and stores them in a BL5 item. Rates are built from
 * a fraction or from whole time units, then read back as text, nanoseconds or hertz, and compared
 * with one another. Because the period is a fraction, 1/3 s can print as exactly 3 Hz even though
 * it has no whole number of nanoseconds.
 */
#include "setup_lograte.h"

#include "ulvo_brindleitem.h"
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

using ryn::LogRate;
using ulvo::Rational;

TEST(LogRate, PeriodTexts)
{
    // Periods below one second print as a frequency, so 2/3 s is 1.5 Hz, and longer ones as a
    // time. An hour still prints in minutes. A zero period gives "0 Hz", but a negative period or
    // a zero denominator is invalid.
    const std::pair<Rational, const wchar_t*> cases[] = {
        {Rational(1, 1000), L"1 KHz"},        {Rational(1, 2000), L"2 KHz"},
        {Rational(1, 1500), L"1.5 KHz"},      {Rational(1, 3), L"3 Hz"},
        {Rational(2, 3), L"1.5 Hz"},          {Rational(2, 1), L"2 s"},
        {Rational(90, 1), L"1.5 min"},        {Rational(3600, 1), L"60 min"},
        {Rational(1, 1000000000), L"1 GHz"},  {Rational(1, 2000000), L"2 MHz"},
        {Rational(-1, 100), L"Invalid Rate"}, {Rational(0, 5), L"0 Hz"},
        {Rational(1, 0), L"Invalid Rate"},    {Rational(7, 3), L"2.33333 s"},
        {Rational(3, -4), L"Invalid Rate"},
    };
    for (const auto& [period, text] : cases)
        EXPECT_EQ(LogRate::formatPeriod(period), text) << text;
}

TEST(LogRate, DescribesEveryKind)
{
    EXPECT_EQ(LogRate::fromMilliseconds(10).describe(), L"100 Hz");
    EXPECT_EQ(LogRate::fromMilliseconds(0).kind(), LogRate::Kind::Off);
    EXPECT_EQ(LogRate::fromMilliseconds(0).describe(), L"OFF");
    // burst and periodic take nanoseconds: 10000000 ns are 10 ms, which is 100 Hz.
    EXPECT_EQ(LogRate::burst(10000000).describe(), L"Burst: 100 Hz");
    EXPECT_EQ(LogRate::periodic(10000000).describe(), L"100 Hz");
    // A cast can produce a kind that has no name, so describe needs an answer for it as well.
    EXPECT_EQ(LogRate(static_cast<LogRate::Kind>(7)).describe(), L"Invalid");
    EXPECT_EQ(LogRate(LogRate::Kind::Variable).describe(), L"Variable");
    EXPECT_EQ(LogRate().describe(), L"Undefined");
    EXPECT_EQ(LogRate(LogRate::Kind::Constant).describe(), L"Constant");
}

TEST(LogRate, NanosecondsAndFrequency)
{
    EXPECT_EQ(LogRate::fixed(Rational(1, 3)).periodNs(), 333333333);
    // The fraction is cut off, not rounded: 3/2000000000 s is 1.5 ns and gives 1.
    EXPECT_EQ(LogRate::fixed(Rational(3, 2000000000)).periodNs(), 1);
    EXPECT_EQ(LogRate::fromMicroseconds(250).periodNs(), 250000);
    EXPECT_EQ(LogRate(LogRate::Kind::Fixed, Rational(5, 0)).periodNs(), 0);
    // This many seconds times 1000000000 does not fit in 64 bits. The result is 0, the same as for
    // a zero denominator or a Variable rate, so 0 alone does not tell the cases apart.
    EXPECT_EQ(LogRate(LogRate::Kind::Fixed, Rational(std::numeric_limits<std::int64_t>::max(), 1)).periodNs(),
              0);
    EXPECT_EQ(LogRate(LogRate::Kind::Variable).periodNs(), 0);
    EXPECT_EQ(ryn::ToTimestampChecked(Rational(1, 4)).count(), 250000000);
    // Unlike periodNs, this conversion throws when the value is not a whole number of nanoseconds.
    EXPECT_THROW(ryn::ToTimestampChecked(Rational(1, 3)), ulvo::narrow_cast_error);
    EXPECT_THROW(ryn::ToTimestampChecked(Rational(1, 0)), ulvo::narrow_cast_error);
    EXPECT_DOUBLE_EQ(LogRate::fromMilliseconds(4).frequencyHz(), 250.0);
    // A periodic rate answers -1 although it holds a period, so callers must check for that before
    // dividing by the result or comparing it.
    EXPECT_EQ(LogRate::periodic(1000).frequencyHz(), -1.0);
    EXPECT_EQ(LogRate::fromMilliseconds(0).frequencyHz(), 0.0);
    EXPECT_THROW(LogRate(LogRate::Kind::Fixed, Rational(-1, 10)).frequencyHz(), std::domain_error);
    EXPECT_THROW(LogRate(LogRate::Kind::Fixed, Rational(0, 10)).frequencyHz(), std::domain_error);
}

TEST(LogRate, OrderAndEquality)
{
    const LogRate fast = LogRate::fixed(Rational(1, 100));
    const LogRate slow = LogRate::fixed(Rational(1, 10));
    std::vector<LogRate> rates = {LogRate(LogRate::Kind::Off),
                                  LogRate(LogRate::Kind::Variable),
                                  slow,
                                  LogRate(LogRate::Kind::Constant),
                                  fast,
                                  LogRate(),
                                  LogRate(LogRate::Kind::Variable, Rational(5, 1))};
    // A shorter period sorts first, so "less" means faster; the kinds then follow as Variable,
    // Constant, Off and Undefined.
    std::stable_sort(rates.begin(), rates.end());
    const LogRate::Kind kinds[] = {LogRate::Kind::Fixed,    LogRate::Kind::Fixed,    LogRate::Kind::Variable,
                                   LogRate::Kind::Variable, LogRate::Kind::Constant, LogRate::Kind::Off,
                                   LogRate::Kind::Undefined};
    for (std::size_t i = 0; i < rates.size(); ++i)
        EXPECT_EQ(rates[i].kind(), kinds[i]) << i;
    EXPECT_TRUE(rates[0] == fast);
    EXPECT_TRUE(LogRate::fixed(Rational(1, 10)) == LogRate::fixed(Rational(10, 100)));
    const LogRate periodic(LogRate::Kind::Periodic, Rational(1, 10));
    // Equality looks at the kind, but the order does not separate these two, as both have a period
    // of 1/10 s. A sorted set would therefore keep only one of them.
    EXPECT_FALSE(slow == periodic);
    EXPECT_FALSE(slow < periodic);
    EXPECT_FALSE(periodic < slow);
    EXPECT_TRUE(LogRate::fixed(Rational(2, 30)) < LogRate::fixed(Rational(1, 10)));
    EXPECT_TRUE(LogRate::faster(slow, fast) == fast);
    // A fixed rate with a zero period sorts after Off, whereas the fixed rates sorted above come
    // before it.
    EXPECT_TRUE(LogRate(LogRate::Kind::Fixed, Rational(0, 1)) > LogRate(LogRate::Kind::Off));
}

TEST(LogRate, TimeBaseInNanoseconds)
{
    // The four numbers form the fractions 1/1000 and 3/2. Multiplied by 1000000000 they give a
    // scale of 1000000/1, in lowest terms, and an offset of 1500000000.
    const ryn::kps::TimeBase base{1, 1000, 3, 2};
    const auto nanoseconds = base.toNanoseconds();
    EXPECT_EQ(nanoseconds.scale.numerator(), 1000000);
    EXPECT_EQ(nanoseconds.scale.denominator(), 1);
    EXPECT_EQ(nanoseconds.offset.numerator(), 1500000000);
}

TEST(LogRate, TimeBaseStorageRoundTripsAndAbsentValuesGiveDefaults)
{
    BL5_Session session = BL5_newSession();
    // This reference is given back on the last line of the test, after the last use of the item.
    // The checks use EXPECT, which does not end the test, so a failed one still lets that line
    // run.
    BL5_addRefCount(session);
    const BL5_Item item = Brindle5::Item::appendItem(BL5_getRoot(session), 250);
    const ryn::kps::TimeBase written{7, -1000, -3, 2};
    written.write(item);
    // The nines differ from all written values, so a field that read leaves untouched would show
    // up.
    ryn::kps::TimeBase read{9, 9, 9, 9};
    read.read(item);
    EXPECT_EQ(
        std::tie(read.scaleNumerator, read.scaleDenominator, read.offsetNumerator, read.offsetDenominator),
        std::make_tuple(7, -1000, -3, 2));

    // An absent value gives the default, not what the object held.
    BL5_deleteValue(item, 13508);
    BL5_deleteValue(item, 13511);
    read.read(item);
    // The object held 7 and 2 before this read, so the ones can only be defaults. The two values
    // still stored keep their negative signs.
    EXPECT_EQ(
        std::tie(read.scaleNumerator, read.scaleDenominator, read.offsetNumerator, read.offsetDenominator),
        std::make_tuple(1, -1000, -3, 1));
    BL5_remRefCount(session);
}
