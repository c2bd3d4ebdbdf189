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

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{

constexpr std::int64_t kBlockMs = 1000000;
constexpr int kBlockSamples = 2600;

class BlockScriptGenerator
{
public:
    explicit BlockScriptGenerator(std::uint64_t seed) : m_random(seed) {}

    std::string expression(int depth)
    {
        if (depth == 0 || pick(5) == 0)
            return leaf();
        static const char* const binary[] = {" + ",  " - ",  " * ",  " / ",  " ** ", " % ", " < ",
                                             " >= ", " == ", " != ", " && ", " || ", " > ", " <= "};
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
    int pick(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

    std::string leaf()
    {
        static const char* const constants[] = {"0.0",   "-0.0",       "1",   "2",   "0.5", "-3.5",
                                                "1e308", "0x7FFFFFFF", "0x0", "0x1", "-4"};
        // S runs at another rate than the time base, C is constant.
        static const char* const channels[] = {"'A'", "'B'", "'I'", "'F'", "'C'", "'A'", "'S'"};
        if (pick(3) == 0)
            return constants[pick(11)];
        return channels[pick(pick(6) == 0 ? 7 : 6)];
    }

    std::mt19937_64 m_random;
};

class MathBlockProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::mt19937_64 random(4711);
        std::uniform_real_distribution<double> real(-50.0, 50.0);
        const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                                   0.0,
                                   -0.0,
                                   std::numeric_limits<double>::infinity(),
                                   -1.0,
                                   1.0,
                                   1e300};
        std::vector<double> a, b, s;
        std::vector<ulvocom::Var> ints, floats;
        for (int i = 0; i < kBlockSamples; ++i)
        {
            a.push_back(i % 11 == 0 ? specials[(i / 11) % 7] : real(random));
            b.push_back(i % 13 == 0 ? specials[(i / 13) % 7] : std::round(real(random)));
            const std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::min(), 0, -1};
            ints.push_back(ulvocom::Var::fromSigned(
                i % 17 == 0 ? extremes[(i / 17) % 4] : static_cast<std::int64_t>(random() % 2001) - 1000));
            floats.push_back(ulvocom::Var::fromFloat(static_cast<float>(real(random))));
        }
        for (int i = 0; i < kBlockSamples / 2; ++i)
            s.push_back(real(random));
        source = ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"A", kBlockMs, a),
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
            const std::int64_t n = std::min<std::int64_t>(ryn::kMathLanes, first + count - at);
            EXPECT_TRUE(program.seekTimeBase(at));
            vm.execute(result, program, n);
            for (std::int64_t k = 0; k < n; ++k)
                samples.push_back(ryn::mathLaneSample(result.lanes[k]));
        }
        return samples;
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
};

TEST_F(MathBlockProgramTest, RandomScriptsGiveTheMachinesSamplesBitForBit)
{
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
        std::unique_ptr<ryn::MathProgram> copy = program.clone();
        std::unique_ptr<ryn::MathBlockProgram> plan = ryn::MathBlockProgram::plan(*copy);
        if (!plan)
        {
            ++declined;
            continue;
        }
        ++planned;
        // Whole blocks, a short last one, and stretches that start anywhere.
        const std::pair<std::int64_t, std::int64_t> stretches[] = {
            {0, std::min<std::int64_t>(count, ryn::MathBlockProgram::kBlockSamples)},
            {ryn::MathBlockProgram::kBlockSamples, count - ryn::MathBlockProgram::kBlockSamples},
            {static_cast<std::int64_t>(seed % 700), 1 + static_cast<std::int64_t>(seed % 300)}};
        for (const auto& [first, n] : stretches)
        {
            if (n <= 0 || first + n > count)
                continue;
            std::vector<ryn::TypedSample> blocked(static_cast<std::size_t>(n));
            if (!plan->run(first, n, blocked.data()))
            {
                ++unreadable;
                break;
            }
            const std::vector<ryn::TypedSample> expected = machineSamples(program, first, n);
            for (std::int64_t k = 0; k < n; ++k)
                ASSERT_EQ(blocked[k], expected[k]) << "sample " << first + k << ": " << blocked[k].toDouble()
                                                   << " vs " << expected[k].toDouble();
        }
    }
    EXPECT_GT(planned, 100);
    EXPECT_GT(declined, 20);
    EXPECT_GT(unreadable, 0);
}

TEST_F(MathBlockProgramTest, ProgramsTheBlockPathCannotRunGetNoPlan)
{
    const char* const scripts[] = {"($v = 'A') * $v", "'I' & 3", "0x10 % 'A'", "sin('A')", "-(0x7FFFFFFF)"};
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        const ryn::MathProgram program =
            ryn::testing::linkedScript(ulvo::String(script), {ryn::makeLayerRecord(source)}, info);
        EXPECT_EQ(ryn::MathBlockProgram::plan(program), nullptr);
    }
}

// What a view reads: the channel's blocks, computed per thread or into the cache, whatever the
// size of the blocks asked for.
TEST_F(MathBlockProgramTest, MathChannelsServeTheMachinesSamples)
{
    const ulvo::String script = L"('A' * 2 + 'B' / 3) * ('A' - 1) - ('B' > 0) * 'F' + 'C'";
    ryn::MathProgram program = ryn::testing::linkedScript(script, {ryn::makeLayerRecord(source)});
    ASSERT_NE(ryn::MathBlockProgram::plan(program), nullptr);
    const std::vector<ryn::TypedSample> expected = machineSamples(program, 0, kBlockSamples);
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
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
        for (const std::uint64_t size : {std::uint64_t{1000}, std::uint64_t{3000}, std::uint64_t{7}})
        {
            ryn::SampleBlock block;
            for (std::uint64_t at = 0; at < kBlockSamples; at += size)
            {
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

} // namespace
