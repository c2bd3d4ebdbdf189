/*
 * Checks that a computed channel read by several threads yields values of a single script version
 * while another thread keeps changing the script two channels below it. Three maths channels are
 * chained over a fake source; the reader threads compile the chain and read its top, and the
 * test's own thread swaps the bottom script between two factors. The expected values are worked
 * out again in plain doubles, so a block can be matched against both outcomes. Once the readers
 * are joined, one read of the full length confirms that the last script is in force.
 */
#include "fake_math_channels.h"
#include "maths_builtinfunctions.h"
#include "maths_mathchannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{

constexpr int kStressSamples = 4000;
constexpr int kStressReaders = 8;

ryn::LogChannelInfoPtr stressDefinition(const ulvo::String& name, const ulvo::String& script, bool cached)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = script;
    info->flags.calculatedDistance = cached;
    return info;
}

// What A of the chain A -> B -> C gives at sample i when C multiplies by `factor`.
double stressExpected(int factor, std::uint64_t i)
{
    // Sample 4 gives (4 * 0.25 * 2 + 1) * 10 = 30 with factor 2 and 40 with factor 3. These values
    // are exact in a double, which is what allows the plain == in stressFactorOf.
    return (static_cast<double>(i) * 0.25 * factor + 1.0) * 10.0;
}

// Which factor a block was computed with; 0 when its samples agree with none.
int stressFactorOf(const ryn::SampleBlock& block, std::uint64_t count)
{
    // Sample 0 is 10 with either factor, so a block holding just that sample reports 2. A count of
    // 0 would report 2 as well, hence the readers skip empty reads before asking.
    for (const int factor : {2, 3})
    {
        bool all = true;
        for (std::uint64_t k = 0; k < count && all; ++k)
            all = block.values[k].toDouble() == stressExpected(factor, block.firstIndex + k);
        if (all)
            return factor;
    }
    return 0;
}

// Readers of a chain read while a writer switches the script at its end back and forth: every
// read is empty or the whole of what one of the two scripts gives.
TEST(MathChannelStress, ReadersOfAChainSeeOneVersionWhileScriptsChange)
{
    std::vector<double> quarter;
    for (int i = 0; i < kStressSamples; ++i)
        quarter.push_back(i * 0.25);
    const auto source =
        ryn::testing::openFakeSource({ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, quarter)});
    ulvo::RCPtr<ryn::MathInfo> context(new ryn::MathInfo());
    context->functions = ryn::builtinMathFunctionModel();

    for (const bool cached : {false, true})
    {
        SCOPED_TRACE(cached ? "cached" : "computed");
        // Both passes add their channels to the same source, so the suffix keeps names and
        // references apart: 'Bu' refers to 'Cu', 'Bc' to 'Cc'.
        const ulvo::String suffix = cached ? L"c" : L"u";
        std::vector<ulvo::RCPtr<ryn::MathChannel>> chain;
        for (const auto& [name, script] : {std::pair<ulvo::String, ulvo::String>{L"C", L"'Speed' * 2"},
                                           {L"B", L"'C" + suffix + L"' + 1"},
                                           {L"A", L"'B" + suffix + L"' * 10"}})
        {
            chain.emplace_back(
                new ryn::MathChannel(stressDefinition(name + suffix, script, cached), source.get()));
            source->addChannel(chain.back());
            chain.back()->setMathContext(context);
        }
        ASSERT_TRUE(chain[2]->compile().ok);

        std::atomic<bool> writing{true};
        std::atomic<int> mixed{0};
        std::atomic<int> full{0};
        // The threads capture this scope by reference and must be joined before it ends. An ASSERT
        // between start and join could return early and destroy joinable threads, which calls
        // std::terminate.
        std::vector<std::thread> readers;
        for (int r = 0; r < kStressReaders; ++r)
            readers.emplace_back(
                [&, r]
                {
                    std::mt19937 random(static_cast<std::uint32_t>(r));
                    ryn::SampleBlock block;
                    while (writing.load())
                    {
                        // The loader's part: compile what waits.
                        for (const auto& channel : chain)
                            channel->compile();
                        const std::uint64_t count =
                            std::uniform_int_distribution<std::uint64_t>(1, 700)(random);
                        block.resize(count, false);
                        block.firstIndex =
                            std::uniform_int_distribution<std::uint64_t>(0, kStressSamples - 1)(random);
                        // A read that starts near sample 3999 can ask for more than the source
                        // has, so the n values returned are compared, not count.
                        const std::uint64_t n = chain[2]->readSamples(block, nullptr);
                        if (n == 0)
                            continue;
                        ++full;
                        if (stressFactorOf(block, n) == 0)
                            ++mixed;
                    }
                });
        // The last round is 59, an odd one, so the writer always ends on the factor 2 that the
        // final check expects.
        for (int round = 0; round < 60; ++round)
        {
            chain[0]->setScript(round % 2 == 0 ? L"'Speed' * 3" : L"'Speed' * 2");
            chain[0]->compile();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        writing = false;
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(mixed.load(), 0) << "of " << full.load() << " reads";
        // Without a single full read, mixed would be 0 with nothing tested.
        EXPECT_GT(full.load(), 0);

        for (const auto& channel : chain)
            channel->compile();
        ryn::SampleBlock block;
        block.resize(kStressSamples, false);
        block.firstIndex = 0;
        ASSERT_EQ(chain[2]->readSamples(block, nullptr), static_cast<std::uint64_t>(kStressSamples));
        EXPECT_EQ(stressFactorOf(block, kStressSamples), 2);
    }
}

} // namespace
