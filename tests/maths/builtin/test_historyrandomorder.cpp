/*
 * Reads history scripts over one synthetic log in two ways and requires identical samples. An
 * in-order pass in blocks of 64 supplies the reference; a separate program or math channel is then
 * asked for blocks at random places and of random sizes. The first test uses one VM under two
 * cache limits, the second a compiled channel shared by eight threads. Seeds are fixed, so the
 * signal and the blocks asked for repeat from run to run.
 */
#include "math_series.h"
#include "maths_mathchannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

namespace
{

using ryn::testing::fakeFixedRateChannel;

constexpr std::int64_t kOrderSamples = 10000;

// NaN compares unequal to itself, so a plain == would report a mismatch where both reads agree
// that there is no number. Otherwise the match is exact, without a tolerance.
bool sameOrBothNaN(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Every history function over one log of 10,000 samples must give the same values whatever the
// order and size of the blocks asked for, with its caches in memory or in files.
class HistoryRandomOrder : public ::testing::Test
{
protected:
    HistoryRandomOrder()
    {
        std::mt19937 random(41);
        std::normal_distribution<double> noise(0.0, 0.3);
        std::vector<double> x;
        std::vector<double> r;
        for (std::int64_t i = 0; i < kOrderSamples; ++i)
        {
            // A spike of 9 lands on samples 3, 704, 1405 and so on, which gives the declick
            // scripts something to act on.
            x.push_back(std::sin(static_cast<double>(i) * 0.003) * 5 + noise(random) +
                        (i % 701 == 3 ? 9.0 : 0.0));
            // 'r' is 1 on samples 11, 1008, 2005 and so on, and 0 elsewhere.
            r.push_back(i % 997 == 11 ? 1.0 : 0.0);
        }
        m_source = ryn::testing::openFakeSource(
            {fakeFixedRateChannel(L"x", 1000000, x), fakeFixedRateChannel(L"r", 1000000, r)});
    }

    ryn::MathProgram link(const wchar_t* script)
    {
        return ryn::testing::linkedScript(script, {ryn::makeLayerRecord(m_source)},
                                          ryn::testing::builtinMathInfo());
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
};

const wchar_t* const kOrderScripts[] = {
    L"integrate('x')",
    L"integrate_add('x') + integrate_sum('x')",
    L"integrate('x', 'r')",
    L"derivative('x', 3) + delta('x') - abs_delta('x')",
    L"prev('x') + prev() * 0.5",
    L"declick('x', 4, 3)",
    L"filter_lp('x', 20) + filter_avg('x', 8)",
    L"at_seconds_lerp('x', seconds() / 2) + at_sample('x', sample_pos() - 300)",
    L"declick_if('x', 'x' > 8)",
};

TEST_F(HistoryRandomOrder, RandomBlocksEqualTheReadInOrder)
{
    std::mt19937 random(43);
    for (const bool onFile : {false, true})
        for (const wchar_t* script : kOrderScripts)
        {
            SCOPED_TRACE(ulvo::toUtf8(ulvo::String(script)) + (onFile ? " on file" : " in memory"));
            const ryn::SampleCacheLimits saved = ryn::sampleCacheLimits();
            if (onFile)
                ryn::sampleCacheLimits().memoryBytes = 64;
            // Both programs are linked and run while the chosen limit is in force. 64 bytes would
            // hold just eight doubles of a 10,000 sample log.
            ryn::MathProgram inOrder = link(script);
            const std::vector<double> expected = ryn::testing::runMathSeries(inOrder, 64);
            // A new program keeps the random reads from leaning on results stored by the in-order
            // pass. It and its VM then serve all 150 runs, so state left by one block meets the
            // next.
            ryn::MathProgram program = link(script);
            ryn::MathVM vm;
            for (int run = 0; run < 150; ++run)
            {
                const std::int64_t first =
                    std::uniform_int_distribution<std::int64_t>(0, kOrderSamples - 1)(random);
                // Cuts the block at the end of the log: a start of 9,990 with a draw of 40 gives
                // 10.
                const std::int64_t count = std::min<std::int64_t>(
                    std::uniform_int_distribution<std::int64_t>(1, 64)(random), kOrderSamples - first);
                const std::vector<double> got = ryn::testing::runMathBlock(program, vm, first, count);
                for (std::int64_t k = 0; k < count; ++k)
                    ASSERT_TRUE(sameOrBothNaN(got[k], expected[first + k]))
                        << "sample " << first + k << ": " << got[k] << " vs " << expected[first + k];
            }
            ryn::sampleCacheLimits() = saved;
        }
}

TEST_F(HistoryRandomOrder, MathChannelsReadFromEightThreadsEqualTheReadInOrder)
{
    for (const wchar_t* script : kOrderScripts)
    {
        SCOPED_TRACE(ulvo::toUtf8(ulvo::String(script)));
        ryn::MathProgram inOrder = link(script);
        const std::vector<double> expected = ryn::testing::runMathSeries(inOrder, 64);
        ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
        info->name = L"history";
        info->script = script;
        ulvo::RCPtr<ryn::MathChannel> channel(new ryn::MathChannel(info, m_source.get()));
        m_source->addChannel(channel);
        channel->setMathContext(ryn::testing::builtinMathInfo());
        // Stops the test while no thread is running yet; returning later with unjoined threads
        // would end the process.
        ASSERT_TRUE(channel->compile().ok);
        std::vector<std::thread> readers;
        // One counter per thread: the threads write to different elements, so no lock is needed,
        // and the result is checked on the main thread.
        std::vector<int> mismatches(8, 0);
        for (int t = 0; t < 8; ++t)
            readers.emplace_back(
                [&, t]
                {
                    // A generator shared between threads would be a data race, so each thread
                    // seeds its own from its copy of t.
                    std::mt19937 random(100 + t);
                    for (int run = 0; run < 25; ++run)
                    {
                        ryn::SampleBlock block;
                        const std::uint64_t first =
                            std::uniform_int_distribution<std::uint64_t>(0, kOrderSamples - 1)(random);
                        block.resize(std::uniform_int_distribution<std::uint64_t>(1, 300)(random), false);
                        block.firstIndex = first;
                        // The read may return fewer samples than requested, as when 300 are asked
                        // for from sample 9,900, so the comparison stops at n.
                        const std::uint64_t n = channel->readSamples(block, nullptr);
                        for (std::uint64_t k = 0; k < n; ++k)
                            mismatches[t] +=
                                sameOrBothNaN(block.values[k].toDouble(), expected[first + k]) ? 0 : 1;
                        // The start lies inside the log, so an empty read counts as a mismatch;
                        // the loop above would let it pass.
                        mismatches[t] += n == 0 ? 1 : 0;
                    }
                });
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(mismatches, std::vector<int>(8, 0));
    }
}

} // namespace
