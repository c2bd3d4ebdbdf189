// Random scripts over in-memory channels, run by the machine in blocks of every size and checked
// against a tree-walking evaluator that reads the samples directly.
#include "fake_math_channels.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace
{

constexpr std::int64_t kDiffMs = 1000000;

// A number as the machine leaves it: an integer from comparisons and bit operations, else real.
struct DiffValue
{
    // Tells which of the two numbers holds the value; the other stays zero. sameDiffLane also
    // checks it against the lane's tag, so an integer 1 and a real 1.0 do not match.
    bool isInt = false;
    std::int64_t i = 0;
    double r = 0.0;

    double real() const { return isInt ? static_cast<double>(i) : r; }
    static DiffValue ofReal(double value) { return {false, 0, value}; }
    static DiffValue ofInt(std::int64_t value) { return {true, value, 0.0}; }
};

// Casting a NaN or a double beyond the range of int64 is undefined in C++, so those inputs give
// the smallest int64 instead. The upper test is >= because 2^63 itself does not fit, while -2^63
// does and passes through.
std::int64_t diffTruncate(double value)
{
    if (std::isnan(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The samples of the fake log, kept beside it for the evaluator.
struct DiffLog
{
    std::vector<double> a;            // A: 10 ms, with NaNs
    std::vector<double> b;            // B: 20 ms
    std::vector<std::int64_t> ints;   // I: 10 ms
    std::vector<std::uint64_t> uns;   // U: 10 ms
    std::vector<float> floats;        // F: 10 ms
    std::vector<std::int64_t> vTimes; // V: stored times
    std::vector<double> v;
    double c = 3.25; // C: constant

    // Held values: the sample at or before the time; nothing past a fixed-rate channel's end.
    template<class T>
    static double fixedAt(const std::vector<T>& samples, std::int64_t period, std::int64_t time)
    {
        // With a 20 ms period the division takes 30 ms to index 1, the sample stored at 20 ms;
        // 3000 ms gives 150, past B's 150 samples, and so NaN.
        const auto index = static_cast<std::size_t>(time / period);
        return index < samples.size() ? static_cast<double>(samples[index])
                                      : std::numeric_limits<double>::quiet_NaN();
    }
    double variableAt(std::int64_t time) const
    {
        // Finds the first stored time later than the asked one; the sample before it is the held
        // one. With times 0, 30 and 70, asking for 50 stops at index 2 and reads sample 1, and
        // asking for 30 reads sample 1 too.
        const auto after = std::upper_bound(vTimes.begin(), vTimes.end(), time);
        return v[after == vTimes.begin() ? 0 : static_cast<std::size_t>(after - vTimes.begin()) - 1];
    }
    double valueOf(char channel, std::int64_t time) const
    {
        switch (channel)
        {
        case 'A':
            return fixedAt(a, 10 * kDiffMs, time);
        case 'B':
            return fixedAt(b, 20 * kDiffMs, time);
        case 'I':
            return fixedAt(ints, 10 * kDiffMs, time);
        case 'U':
            return fixedAt(uns, 10 * kDiffMs, time);
        case 'F':
            return fixedAt(floats, 10 * kDiffMs, time);
        case 'V':
            return variableAt(time);
        default:
            return c;
        }
    }
};

// One random expression: its script text and its value at a time.
struct DiffExpression
{
    std::string text;
    std::function<DiffValue(const DiffLog&, std::int64_t)> eval;
};

class DiffGenerator
{
public:
    explicit DiffGenerator(std::uint64_t seed) : m_random(seed) {}

    DiffExpression expression(int depth)
    {
        // Depth 0 ends the recursion, and one draw in four ends it sooner. Each level passes depth
        // - 1 to at most two operands, so depth 4 gives at most 2^4 = 16 leaves.
        if (depth == 0 || pick(4) == 0)
            return leaf();
        switch (pick(3))
        {
        case 0:
        {
            DiffExpression x = expression(depth - 1);
            return {"-(" + x.text + ")", [x](const DiffLog& log, std::int64_t t)
                    {
                        const DiffValue v = x.eval(log, t);
                        // Negates through unsigned arithmetic, which wraps: the smallest int64
                        // comes back as itself, where plain signed negation would overflow.
                        return v.isInt ? DiffValue::ofInt(
                                             static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v.i)))
                                       : DiffValue::ofReal(-v.r);
                    }};
        }
        case 1:
            return arithmetic(depth);
        default:
            return comparison(depth);
        }
    }

    // Channels the expression names, for the time base it gets.
    std::string m_named;

private:
    int pick(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

    DiffExpression leaf()
    {
        static const char channels[] = {'A', 'B', 'I', 'U', 'F', 'V', 'C'};
        switch (pick(4))
        {
        case 0:
        {
            // Steps of a half from -4.0 to 4.5: a draw of 1 with the half added gives 1 - 4 + 0.5
            // = -2.5. One decimal prints these exactly, so the parsed text and the captured
            // literal are the same number.
            const double literal = static_cast<double>(pick(9)) - 4.0 + (pick(2) ? 0.5 : 0.0);
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", literal);
            return {std::string("(") + text + ")",
                    [literal](const DiffLog&, std::int64_t) { return DiffValue::ofReal(literal); }};
        }
        case 1:
        {
            // Bit operations read the stored integers.
            const char channel = pick(2) ? 'I' : 'U';
            m_named += channel;
            const int mask = pick(255) + 1;
            return {"('" + std::string(1, channel) + "' & " + std::to_string(mask) + ")",
                    [channel, mask](const DiffLog& log, std::int64_t t)
                    {
                        const double stored = log.valueOf(channel, t);
                        return DiffValue::ofInt(std::isnan(stored) ? 0 : diffTruncate(stored) & mask);
                    }};
        }
        default:
        {
            const char channel = channels[pick(7)];
            // Each channel put into the text must be added here too, because laneTimes picks the
            // expected time base from these letters. Repeats do no harm, as it only looks for a
            // letter's presence.
            m_named += channel;
            return {"'" + std::string(1, channel) + "'", [channel](const DiffLog& log, std::int64_t t)
                    { return DiffValue::ofReal(log.valueOf(channel, t)); }};
        }
        }
    }

    DiffExpression arithmetic(int depth)
    {
        DiffExpression a = expression(depth - 1);
        DiffExpression b = expression(depth - 1);
        static const char ops[] = {'+', '-', '*', '/'};
        const char op = ops[pick(4)];
        return {"(" + a.text + " " + op + " " + b.text + ")", [a, b, op](const DiffLog& log, std::int64_t t)
                {
                    // Integers widen to double first, so arithmetic on two comparisons is real as
                    // well: (1 < 2) + (1 < 2) is the real 2.0.
                    const double x = a.eval(log, t).real();
                    const double y = b.eval(log, t).real();
                    switch (op)
                    {
                    case '+':
                        return DiffValue::ofReal(x + y);
                    case '-':
                        return DiffValue::ofReal(x - y);
                    case '*':
                        return DiffValue::ofReal(x * y);
                    default:
                        // A zero divisor gives plus infinity whatever the numerator, so -1 / 0, 0
                        // / 0 and NaN / 0 do not follow IEEE division. The test also holds for
                        // -0.0, which compares equal to 0.0.
                        return DiffValue::ofReal(y == 0.0 ? std::numeric_limits<double>::infinity() : x / y);
                    }
                }};
    }

    DiffExpression comparison(int depth)
    {
        DiffExpression a = expression(depth - 1);
        DiffExpression b = expression(depth - 1);
        const bool less = pick(2) != 0;
        return {"(" + a.text + (less ? " < " : " >= ") + b.text + ")",
                [a, b, less](const DiffLog& log, std::int64_t t)
                {
                    const double x = a.eval(log, t).real();
                    const double y = b.eval(log, t).real();
                    // With a NaN on either side both forms are false and give 0, so >= is not the
                    // opposite of < here.
                    return DiffValue::ofInt(less ? x < y : x >= y);
                }};
    }

    std::mt19937_64 m_random;
};

bool sameDiffLane(const ryn::MathValue& lane, const DiffValue& expected)
{
    if (expected.isInt)
        return lane.tag == ryn::MathOp::Int && lane.asInt() == expected.i;
    if (lane.tag != ryn::MathOp::Real)
        return false;
    if (std::isnan(expected.r))
        return std::isnan(lane.asReal());
    // Compares bits, not values, so a lane of 0.0 fails where -0.0 is expected and a difference in
    // the last bit counts. NaNs are settled above, since their bit patterns may differ.
    return std::bit_cast<std::uint64_t>(lane.asReal()) == std::bit_cast<std::uint64_t>(expected.r);
}

class MathChannelDiffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::mt19937_64 random(1804);
        std::uniform_real_distribution<double> real(-100.0, 100.0);
        for (int i = 0; i < 300; ++i)
        {
            log.a.push_back(i % 37 == 5 ? std::numeric_limits<double>::quiet_NaN() : real(random));
            log.ints.push_back(static_cast<std::int64_t>(random() % 2000001) - 1000000);
            log.uns.push_back(random() >> 24);
            log.floats.push_back(static_cast<float>(real(random)));
        }
        for (int i = 0; i < 150; ++i)
            log.b.push_back(i % 29 == 3 ? std::numeric_limits<double>::quiet_NaN() : real(random));
        std::int64_t time = 0;
        // Gaps run from 1 ms to just under 59 ms, so times rise strictly from 0, about 30 ms apart
        // on average.
        for (int i = 0; i < 100; ++i, time += static_cast<std::int64_t>(random() % (58 * kDiffMs)) + kDiffMs)
        {
            log.vTimes.push_back(time);
            log.v.push_back(real(random));
        }
        std::vector<ulvocom::Var> ints, uns, floats;
        for (std::size_t i = 0; i < log.ints.size(); ++i)
        {
            ints.push_back(ulvocom::Var::fromSigned(log.ints[i]));
            uns.push_back(ulvocom::Var::fromUnsigned(log.uns[i]));
            floats.push_back(ulvocom::Var::fromFloat(log.floats[i]));
        }
        source = ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"A", 10 * kDiffMs, log.a),
                                               ryn::testing::fakeFixedRateChannel(L"B", 20 * kDiffMs, log.b),
                                               ryn::testing::fakeTypedChannel(L"I", 10 * kDiffMs, ints),
                                               ryn::testing::fakeTypedChannel(L"U", 10 * kDiffMs, uns),
                                               ryn::testing::fakeTypedChannel(L"F", 10 * kDiffMs, floats),
                                               ryn::testing::fakeVariableRateChannel(L"V", log.vTimes, log.v),
                                               ryn::testing::fakeConstantChannel(L"C", log.c)},
                                              3 * 1000 * kDiffMs);
    }

    // The sample times the program's results follow, by the time-base rule.
    std::vector<std::int64_t> laneTimes(const std::string& named) const
    {
        std::vector<std::int64_t> times;
        // The first match wins, so the order ranks the channels by sample count: 300 for A, I, U
        // and F, 150 for B, 100 for V. A script naming only C, or nothing, has a single lane at
        // time 0.
        if (named.find_first_of("AIUF") != std::string::npos)
            for (int i = 0; i < 300; ++i)
                times.push_back(i * 10 * kDiffMs);
        else if (named.find('B') != std::string::npos)
            for (int i = 0; i < 150; ++i)
                times.push_back(i * 20 * kDiffMs);
        else if (named.find('V') != std::string::npos)
            times = log.vTimes;
        else
            times.push_back(0);
        return times;
    }

    DiffLog log;
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
};

TEST_F(MathChannelDiffTest, RandomScriptsAgreeWithTheTreeWalkerInBlocksOfEverySize)
{
    std::mt19937_64 sizes(77);
    int checkedLanes = 0;
    for (std::uint64_t seed = 0; seed < 150; ++seed)
    {
        DiffGenerator generator(seed);
        const DiffExpression expression = generator.expression(4);
        SCOPED_TRACE(expression.text);
        ryn::MathProgram program =
            ryn::testing::linkedScript(ulvo::String(expression.text), {ryn::makeLayerRecord(source)});
        const std::vector<std::int64_t> times = laneTimes(generator.m_named);
        const auto count = static_cast<std::int64_t>(times.size());
        // Stops before lanes are compared if the program chose another time base, since each
        // lane's expected value is computed at times from laneTimes.
        ASSERT_EQ(program.timeBaseSampleCount(), count);
        // One machine runs all blocks of a script, so state left over from an earlier block would
        // show up as a wrong lane.
        ryn::MathVM vm;
        const auto checkBlock = [&](std::int64_t first, std::int64_t lanes)
        {
            if (count > 1 || program.channelAccess()->hasTimeBase())
            {
                ASSERT_TRUE(program.seekTimeBase(first));
            }
            ryn::MathRegister result;
            vm.execute(result, program, lanes);
            for (std::int64_t k = 0; k < lanes; ++k, ++checkedLanes)
            {
                const DiffValue expected = expression.eval(log, times[static_cast<std::size_t>(first + k)]);
                ASSERT_TRUE(sameDiffLane(result.lanes[k], expected))
                    << "sample " << first + k << ": " << result.lanes[k].asReal() << " vs "
                    << expected.real();
            }
        };
        for (std::int64_t first = 0; first < count; first += 64)
            checkBlock(first, std::min<std::int64_t>(64, count - first));
        // Single lanes from the end backwards: with 300 samples, 299, 262 and so on down to 3.
        // This seeks against the direction of the pass above.
        for (std::int64_t first = count - 1; first >= 0; first -= 37)
            checkBlock(first, 1);
        for (int i = 0; i < 8; ++i)
        {
            const auto first = static_cast<std::int64_t>(sizes() % static_cast<std::uint64_t>(count));
            // Clips the length, 1 to 64, at the end of the log: starting at sample 290 of 300
            // leaves at most 10 lanes.
            const auto lanes =
                std::min<std::int64_t>(count - first, 1 + static_cast<std::int64_t>(sizes() % 64));
            checkBlock(first, lanes);
        }
    }
    EXPECT_GT(checkedLanes, 10000);
}

} // namespace
