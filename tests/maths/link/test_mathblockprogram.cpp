// Random scripts run a block at a time against the machine run lane by lane, sample for sample
// and bit for bit: NaN, signed zeros, infinities, integers near the ends of their range,
// truths, channels named several times and channels the block path cannot read by index.
#include "fake_math_channels.h"
#include "maths_blockprogram.h"
#include "maths_builtinfunctions.h"
#include "maths_channelevaluator.h"
#include "maths_mathchannel.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{

constexpr std::int64_t kBlockMs = 1000000;
// Length of the test channels, not to be confused with `ryn::MathBlockProgram::kBlockSamples`, the
// longest run these tests ask of a plan. One test reads such a run from sample 100, so this must
// exceed it by at least 100.
constexpr int kBlockSamples = 2600;

// Builds a random expression as text by recursion, all choices coming from one seeded engine. C++
// does not fix the order in which the operands of `+` draw from it, so a seed may name another
// script under another compiler; the traced text identifies a failing case.
class BlockScriptGenerator
{
public:
    explicit BlockScriptGenerator(std::uint64_t seed) : m_random(seed) {}

    // Each level uses up one of `depth`, so the recursion ends, and depth 4 gives at most 16
    // leaves. Every compound is bracketed, so the tree does not depend on operator precedence.
    std::string expression(int depth)
    {
        if (depth == 0 || pick(5) == 0)
            return leaf();
        static const char* const binary[] = {" + ",  " - ",  " * ",  " / ",  " ** ", " % ", " < ",
                                             " >= ", " == ", " != ", " && ", " || ", " > ", " <= "};
        // Of eight equal chances, one negates, one applies `!`, one takes an integer operator and
        // five take an entry of `binary`.
        switch (pick(8))
        {
        case 0:
            return "-(" + expression(depth - 1) + ")";
        case 1:
            return "!(" + expression(depth - 1) + ")";
        case 2:
            // Integer rules, which only the machine has.
            return "(" + expression(depth - 1) + (pick(2) ? " & " : " << ") + expression(depth - 1) + ")";
        default:
            return "(" + expression(depth - 1) + binary[pick(14)] + expression(depth - 1) + ")";
        }
    }

private:
    // Gives 0 to n - 1, so `n` must be positive. The literal counts passed in must match the array
    // lengths: 14 operators, 11 constants and 7 channels.
    int pick(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

    std::string leaf()
    {
        static const char* const constants[] = {"0.0",   "-0.0",       "1",   "2",   "0.5", "-3.5",
                                                "1e308", "0x7FFFFFFF", "0x0", "0x1", "-4"};
        // S runs at another rate than the time base, C is constant.
        static const char* const channels[] = {"'A'", "'B'", "'I'", "'F'", "'C'", "'A'", "'S'"};
        if (pick(3) == 0)
            return constants[pick(11)];
        // S is the last entry and within reach only when the inner draw is 0, so one channel leaf
        // in 42 is S (1/6 of 1/7). A is listed twice and comes up twice as often as B, which makes
        // repeated channels common.
        return channels[pick(pick(6) == 0 ? 7 : 6)];
    }

    std::mt19937_64 m_random;
};

// Each test gets a new source from SetUp and may replace it or let it offer columns. Expected
// values come from the machine, run on a program linked to that same source.
class MathBlockProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { source = makeSource(false); }

    // A and B hold special values among random ones; with `signalling` some are signalling NaNs.
    static ulvo::RCPtr<ryn::testing::FakeLogSource> makeSource(bool signalling)
    {
        // The seed is fixed and no draw depends on `signalling`, so the two variants differ only
        // in the special slots of A and B.
        std::mt19937_64 random(4711);
        std::uniform_real_distribution<double> real(-50.0, 50.0);
        const double quiet[] = {std::numeric_limits<double>::quiet_NaN(),
                                0.0,
                                -0.0,
                                std::numeric_limits<double>::infinity(),
                                -1.0,
                                1.0,
                                1e300};
        // The two bit patterns are NaNs because the exponent is all ones and the mantissa is not
        // zero; they are signalling because the top mantissa bit is clear. Their differing signs
        // and payloads show which operand a result came from.
        const double withSignalling[] = {std::numeric_limits<double>::signaling_NaN(),
                                         std::bit_cast<double>(std::uint64_t{0xFFF0000000000123}),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         -0.0,
                                         0.0,
                                         std::bit_cast<double>(std::uint64_t{0x7FF4000000000001}),
                                         1.0};
        // Both tables need exactly seven entries, as the loop takes its index modulo 7.
        const double* specials = signalling ? withSignalling : quiet;
        std::vector<double> a, b, s;
        std::vector<ulvocom::Var> ints, floats;
        for (int i = 0; i < kBlockSamples; ++i)
        {
            // Specials fall on multiples of 11 in A and of 13 in B, so they meet every 143
            // samples. With `signalling`, sample 286 has a signalling NaN in both: 286 / 11 = 26
            // gives entry 5, and 286 / 13 = 22 gives entry 1.
            a.push_back(i % 11 == 0 ? specials[(i / 11) % 7] : real(random));
            b.push_back(i % 13 == 0 ? specials[(i / 13) % 7] : std::round(real(random)));
            const std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::min(), 0, -1};
            // The remainder is cast before 1000 is taken off, since the unsigned value would wrap
            // below zero. Ordinary values run from -1000 to 1000.
            ints.push_back(ulvocom::Var::fromSigned(
                i % 17 == 0 ? extremes[(i / 17) % 4] : static_cast<std::int64_t>(random() % 2001) - 1000));
            floats.push_back(ulvocom::Var::fromFloat(static_cast<float>(real(random))));
        }
        for (int i = 0; i < kBlockSamples / 2; ++i)
            s.push_back(real(random));
        return ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"A", kBlockMs, a),
                                             ryn::testing::fakeFixedRateChannel(L"B", kBlockMs, b),
                                             ryn::testing::fakeTypedChannel(L"I", kBlockMs, ints),
                                             ryn::testing::fakeTypedChannel(L"F", kBlockMs, floats),
                                             ryn::testing::fakeConstantChannel(L"C", -0.0),
                                             ryn::testing::fakeFixedRateChannel(L"S", 2 * kBlockMs, s)},
                                            kBlockSamples * kBlockMs);
    }

    // The machine's samples from `first`, in runs of 64 lanes.
    static std::vector<ryn::TypedSample> machineSamples(ryn::MathProgram& program, std::int64_t first,
                                                        std::int64_t count)
    {
        ryn::MathVM vm;
        ryn::MathRegister result;
        std::vector<ryn::TypedSample> samples;
        for (std::int64_t at = first; at < first + count; at += ryn::kMathLanes)
        {
            // The last run takes what is left: 1000 samples make 15 runs of 64 and one of 40.
            const std::int64_t n = std::min<std::int64_t>(ryn::kMathLanes, first + count - at);
            // EXPECT rather than ASSERT, because a fatal assertion returns no value and cannot
            // stand in a function that returns a vector.
            EXPECT_TRUE(program.seekTimeBase(at));
            vm.execute(result, program, n);
            for (std::int64_t k = 0; k < n; ++k)
                samples.push_back(ryn::mathLaneSample(result.lanes[k]));
        }
        return samples;
    }

    // Random scripts planned for blocks against the machine: whole blocks, a short last one and
    // stretches that start anywhere.
    void expectRandomScriptsMatchMachine()
    {
        // Every script ends up as planned or declined; the unreadable ones are planned scripts for
        // which `run` returned false.
        int planned = 0;
        int declined = 0;
        int unreadable = 0;
        for (std::uint64_t seed = 0; seed < 400; ++seed)
        {
            const std::string script = BlockScriptGenerator(seed).expression(4);
            SCOPED_TRACE(script);
            ryn::MathProgram program =
                ryn::testing::linkedScript(ulvo::String(script), {ryn::makeLayerRecord(source)});
            const std::int64_t count = program.timeBaseSampleCount();
            // The plan works on a copy, which leaves `program` for the machine. The copy is
            // declared first, so it outlives the plan.
            std::unique_ptr<ryn::MathProgram> copy = program.clone();
            std::unique_ptr<ryn::MathBlockProgram> plan = ryn::MathBlockProgram::plan(*copy);
            if (!plan)
            {
                ++declined;
                continue;
            }
            ++planned;
            // The first block, everything after it, and a stretch that varies with the seed: seed
            // 350 starts at sample 350 and takes 51.
            const std::pair<std::int64_t, std::int64_t> stretches[] = {
                {0, std::min<std::int64_t>(count, ryn::MathBlockProgram::kBlockSamples)},
                {ryn::MathBlockProgram::kBlockSamples, count - ryn::MathBlockProgram::kBlockSamples},
                {static_cast<std::int64_t>(seed % 700), 1 + static_cast<std::int64_t>(seed % 300)}};
            for (const auto& [first, n] : stretches)
            {
                // A stretch that does not fit is skipped, such as the second one when the program
                // has no more samples than one block.
                if (n <= 0 || first + n > count)
                    continue;
                std::vector<ryn::TypedSample> blocked(static_cast<std::size_t>(n));
                // One refusal ends the work on this script, so its remaining stretches are not
                // tried.
                if (!plan->run(first, n, blocked.data()))
                {
                    ++unreadable;
                    break;
                }
                const std::vector<ryn::TypedSample> expected = machineSamples(program, first, n);
                for (std::int64_t k = 0; k < n; ++k)
                    ASSERT_EQ(blocked[k], expected[k])
                        << "sample " << first + k << ": " << blocked[k].toDouble() << " vs "
                        << expected[k].toDouble();
            }
        }
        // These bounds keep the test from passing with little compared. Planned and declined add
        // up to 400, so between 101 and 379 scripts must get a plan.
        EXPECT_GT(planned, 100);
        EXPECT_GT(declined, 20);
        EXPECT_GT(unreadable, 0);
    }

    // A script computed by maths channels per thread and into the cache, read in blocks of
    // several sizes, against the machine.
    void expectMathChannelsServeMachineSamples()
    {
        const ulvo::String script = L"('A' * 2 + 'B' / 3) * ('A' - 1) - ('B' > 0) * 'F' + 'C'";
        ryn::MathProgram program = ryn::testing::linkedScript(script, {ryn::makeLayerRecord(source)});
        // Makes sure the script is one that blocks can run; otherwise the comparison below would
        // say nothing about them.
        ASSERT_NE(ryn::MathBlockProgram::plan(program), nullptr);
        const std::vector<ryn::TypedSample> expected = machineSamples(program, 0, kBlockSamples);
        ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
        info->functions = ryn::builtinMathFunctionModel();
        // The passes differ in the channel's name, as both channels join the same source, and in
        // `calculatedDistance`, which is set for the cached one.
        for (const bool cached : {false, true})
        {
            SCOPED_TRACE(cached ? "cached" : "per thread");
            ryn::LogChannelInfoPtr definition = ryn::LogChannelInfo::create();
            definition->name = cached ? L"Cached" : L"Computed";
            definition->script = script;
            definition->flags.calculatedDistance = cached;
            ulvo::RCPtr<ryn::MathChannel> channel(new ryn::MathChannel(definition, source.get()));
            source->addChannel(channel);
            channel->setMathContext(info);
            ASSERT_TRUE(channel->compile().ok);
            // The sizes divide the 2600 samples differently: 1000 leaves a last read of 600, 3000
            // is answered by one short read of 2600, and 7 ends with a read of 3.
            for (const std::uint64_t size : {std::uint64_t{1000}, std::uint64_t{3000}, std::uint64_t{7}})
            {
                ryn::SampleBlock block;
                for (std::uint64_t at = 0; at < kBlockSamples; at += size)
                {
                    // The same block serves every read, so its size and first index are set again
                    // each time, also after a short one.
                    block.resize(size, false);
                    block.firstIndex = at;
                    const std::uint64_t n = channel->readSamples(block, nullptr);
                    ASSERT_EQ(n, std::min<std::uint64_t>(size, kBlockSamples - at));
                    for (std::uint64_t k = 0; k < n; ++k)
                        ASSERT_EQ(block.values[k], expected[at + k]) << "sample " << at + k;
                }
            }
        }
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
};

TEST_F(MathBlockProgramTest, RandomScriptsGiveTheMachinesSamplesBitForBit)
{
    expectRandomScriptsMatchMachine();
}

// The same through a source that reads its channels of doubles as columns: those come from its
// one pass, straight into the block's buffers, the others from their readers.
TEST_F(MathBlockProgramTest, RandomScriptsReadAsColumnsGiveTheMachinesSamplesBitForBit)
{
    source->offerRealColumns(true);
    expectRandomScriptsMatchMachine();
    // Shows that the column path was really taken; without this the test could pass on the readers
    // alone. The count adds up over all scripts, which share one source.
    EXPECT_GT(source->columnReads, 100);
}

// Readers make signalling NaNs quiet; columns that skip the reader's multiply by 1 must still
// leave no step or result that tells them apart.
TEST_F(MathBlockProgramTest, SignallingNaNsReadAsColumnsGiveTheMachinesSamples)
{
    // The source is replaced first, since an offer made on the old one would be lost with it.
    source = makeSource(true);
    source->offerRealColumns(true);
    expectRandomScriptsMatchMachine();
    // Chosen for steps that could let a signalling NaN show. A lone channel does no arithmetic and
    // a negation may flip only the sign. C's `pow` gives 1 for a quiet NaN to the power 0, and for
    // 1 to the power of one, but may give NaN when it is signalling.
    const char* const scripts[] = {"'A'",     "-'A'",         "'A' ** 0",          "1 ** 'B'",
                                   "'A' % 3", "-('A' + 'B')", "('B' - 'A') * 'A'", "'A' > 'B'",
                                   "!'A'"};
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        ryn::MathProgram program =
            ryn::testing::linkedScript(ulvo::String(script), {ryn::makeLayerRecord(source)});
        std::unique_ptr<ryn::MathProgram> copy = program.clone();
        std::unique_ptr<ryn::MathBlockProgram> plan = ryn::MathBlockProgram::plan(*copy);
        ASSERT_NE(plan, nullptr);
        std::vector<ryn::TypedSample> blocked(ryn::MathBlockProgram::kBlockSamples);
        ASSERT_TRUE(plan->run(0, ryn::MathBlockProgram::kBlockSamples, blocked.data()));
        EXPECT_GT(plan->channelsReadAsColumns(), 0u);
        const std::vector<ryn::TypedSample> expected =
            machineSamples(program, 0, ryn::MathBlockProgram::kBlockSamples);
        for (std::size_t k = 0; k < blocked.size(); ++k)
            ASSERT_EQ(blocked[k], expected[k]) << "sample " << k;
    }
}

// Channels combined with constants on either side, in chains, with NaN constants, and with NaNs
// in both operands of one step, through columns, with and without signalling NaNs.
TEST_F(MathBlockProgramTest, ChannelsWithConstantsOnEitherSideGiveTheMachinesSamples)
{
    // Subtraction and division show swapped operands. In doubles 1e308 * 2 overflows to infinity,
    // and -0.0 - 0.0 stays -0.0 while 0.0 - 0.0 is 0.0, so a constant's zero sign must survive.
    // Where two NaNs meet, the operand order can decide which payload the result keeps.
    const char* const scripts[] = {"('A' - 2) * 'B'",
                                   "(2 - 'A') / 'B'",
                                   "'B' / (3 / 'A')",
                                   "'B' - 'A' / 4",
                                   "('A' * 2 + 'B' / 3) * ('A' - 1)",
                                   "(('A' + 1) * 2 - 0.5) / ('B' * -3)",
                                   "(0.0 / 0.0 + 'A') * 'B'",
                                   "'B' + 'A' * (0.0 / 0.0)",
                                   "(1e308 * 'A') - (-0.0 - 'B')",
                                   "('A' / 0.0) + ('B' - -0.0)",
                                   "('A' * 2 > 'B' - 1) * ('A' + 3)",
                                   "-('A' * 2) + 'B' / 3"};
    for (const bool signalling : {false, true})
    {
        source = makeSource(signalling);
        source->offerRealColumns(true);
        for (const char* script : scripts)
        {
            SCOPED_TRACE(std::string(script) + (signalling ? " (signalling NaNs)" : ""));
            ryn::MathProgram program =
                ryn::testing::linkedScript(ulvo::String(script), {ryn::makeLayerRecord(source)});
            std::unique_ptr<ryn::MathProgram> copy = program.clone();
            std::unique_ptr<ryn::MathBlockProgram> plan = ryn::MathBlockProgram::plan(*copy);
            ASSERT_NE(plan, nullptr);
            std::vector<ryn::TypedSample> blocked(ryn::MathBlockProgram::kBlockSamples);
            // Starting at 100 separates buffer positions from sample numbers: `blocked[k]` holds
            // sample 100 + k.
            ASSERT_TRUE(plan->run(100, ryn::MathBlockProgram::kBlockSamples, blocked.data()));
            const std::vector<ryn::TypedSample> expected =
                machineSamples(program, 100, ryn::MathBlockProgram::kBlockSamples);
            for (std::size_t k = 0; k < blocked.size(); ++k)
                ASSERT_EQ(blocked[k], expected[k]) << "sample " << 100 + k;
        }
    }
}

TEST_F(MathBlockProgramTest, ProgramsTheBlockPathCannotRunGetNoPlan)
{
    // In turn: a variable, an integer operator, a hex constant as the left side of `%`, a function
    // call, and a negated hex constant. The hex constant matters, as `'A' % 3` does get a plan in
    // the signalling NaN test.
    const char* const scripts[] = {"($v = 'A') * $v", "'I' & 3", "0x10 % 'A'", "sin('A')", "-(0x7FFFFFFF)"};
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        // The function model goes in so that `sin` is known when its script is linked.
        const ryn::MathProgram program =
            ryn::testing::linkedScript(ulvo::String(script), {ryn::makeLayerRecord(source)}, info);
        EXPECT_EQ(ryn::MathBlockProgram::plan(program), nullptr);
    }
}

// What a view reads: the channel's blocks, computed per thread or into the cache, whatever the
// size of the blocks asked for.
TEST_F(MathBlockProgramTest, MathChannelsServeTheMachinesSamples)
{
    expectMathChannelsServeMachineSamples();
}

TEST_F(MathBlockProgramTest, MathChannelsReadingColumnsServeTheMachinesSamples)
{
    source->offerRealColumns(true);
    expectMathChannelsServeMachineSamples();
    EXPECT_GT(source->columnReads, 0);
}

// A source that has fewer samples than its channels say, as a log cut short under a reader: the
// readers answer for what the column read did not bring.
class ShortColumnSource : public ryn::testing::FakeLogSource
{
public:
    std::uint64_t readRealColumns(std::span<const ryn::RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ryn::ColumnReadHelpers helpers) override
    {
        // Caps each request at 100 samples and returns the base class's count, by which the caller
        // learns how far the columns were filled.
        return FakeLogSource::readRealColumns(columns, first, std::min<std::uint64_t>(count, 100), helpers);
    }
};

TEST_F(MathBlockProgramTest, ColumnsReadShortAreFinishedByTheReaders)
{
    ulvo::RCPtr<ShortColumnSource> shortSource(new ShortColumnSource());
    // Duration and channels are set before `open`, as this source is put together by hand.
    shortSource->setDuration(kBlockSamples * kBlockMs);
    std::vector<double> a, b;
    for (int i = 0; i < kBlockSamples; ++i)
    {
        // A rises by 0.25 a sample, so no two are equal and a remainder read from the wrong index
        // shows. Every fifth B is -0.0, which checks the sign of zero as well.
        a.push_back(i * 0.25 - 7.0);
        b.push_back(i % 5 == 0 ? -0.0 : 1.0 / (i + 1));
    }
    shortSource->addChannelData(ryn::testing::fakeFixedRateChannel(L"A", kBlockMs, a));
    shortSource->addChannelData(ryn::testing::fakeFixedRateChannel(L"B", kBlockMs, b));
    shortSource->offerRealColumns(true);
    ulvo::String error;
    ASSERT_TRUE(shortSource->open(L"fake", &error));
    ryn::MathProgram program =
        ryn::testing::linkedScript(L"'A' * 'B' - 'B'", {ryn::makeLayerRecord(shortSource)});
    std::unique_ptr<ryn::MathProgram> copy = program.clone();
    std::unique_ptr<ryn::MathBlockProgram> plan = ryn::MathBlockProgram::plan(*copy);
    ASSERT_NE(plan, nullptr);
    std::vector<ryn::TypedSample> blocked(1000);
    // Of samples 333 to 1332 the column read brings at most the first 100, up to 432; the other
    // 900 have to come from the readers.
    ASSERT_TRUE(plan->run(333, 1000, blocked.data()));
    // Both channels count as read by columns although they came short, and a single call served
    // the two, with no second attempt for the rest. The count is checked before the machine runs,
    // so its reads cannot add to it.
    EXPECT_EQ(plan->channelsReadAsColumns(), 2u);
    EXPECT_EQ(shortSource->columnReads, 1);
    const std::vector<ryn::TypedSample> expected = machineSamples(program, 333, 1000);
    for (std::size_t k = 0; k < blocked.size(); ++k)
        ASSERT_EQ(blocked[k], expected[k]) << "sample " << 333 + k;
}

} // namespace
