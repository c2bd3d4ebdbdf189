/*
 * Tests the distance between successive GPS points, where steps beyond a limit count as zero. A
 * generated track supplies the two channels and its own formula for the expected distances. The
 * fixture links scripts against that track, seeks to a sample, executes a block and compares its
 * lanes. The first lane of a block needs the point before it, so the tests vary block sizes, jump
 * about and continue from earlier blocks.
 */
#include "fake_math_channels.h"
#include "maths_builtinfunctions.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using ryn::testing::fakeFixedRateChannel;

// Not a multiple of 64, so a run in blocks of 64 ends with a short one of 44.
constexpr int kTrackSamples = 300;
// Must equal the limit written as 40 in the scripts.
constexpr double kTrackLimit = 40.0;

// A wandering track in radians with two jumps of kilometres that the limit must drop.
struct HaversineTrack
{
    std::vector<double> lon;
    std::vector<double> lat;

    HaversineTrack()
    {
        std::mt19937 random(7);
        // The largest step is about 25 m north and 16 m east, some 30 m together, so ordinary
        // steps stay below the limit of 40.
        std::uniform_real_distribution<double> step(-4e-6, 4e-6);
        double x = -0.0212;
        double y = 0.8989;
        for (int i = 0; i < kTrackSamples; ++i)
        {
            // A jump adds 1e-3 radians of longitude, close to 4 km at this latitude. The track
            // goes on from the new place, so just the one step exceeds the limit.
            x += step(random) + (i == 90 || i == 200 ? 1e-3 : 0.0);
            y += step(random);
            lon.push_back(x);
            lat.push_back(y);
        }
    }

    // The arcsine form of the haversine, written apart from the product's.
    double expected(int i) const
    {
        // The first sample has no point before it; the early return also keeps the index i - 1 in
        // range.
        if (i == 0)
            return 0;
        const double dLat = std::sin((lat[i] - lat[i - 1]) / 2);
        const double dLon = std::sin((lon[i] - lon[i - 1]) / 2);
        const double h = dLat * dLat + std::cos(lat[i - 1]) * std::cos(lat[i]) * dLon * dLon;
        const double d = 2 * 6371072.0 * std::asin(std::sqrt(h));
        return d > kTrackLimit ? 0 : d;
    }
};

class HaversineDeltaTest : public ::testing::Test
{
protected:
    HaversineDeltaTest()
        : m_source(ryn::testing::openFakeSource({fakeFixedRateChannel(L"Lon", 10000000, m_track.lon),
                                                 fakeFixedRateChannel(L"Lat", 10000000, m_track.lat)}))
    {
        ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
        info->functions = ryn::builtinMathFunctionModel();
        m_info = info;
    }

    ryn::MathProgram link(const wchar_t* script)
    {
        return ryn::testing::linkedScript(script, {ryn::makeLayerRecord(m_source)}, m_info);
    }

    // Runs the block and checks every lane against the track.
    void expectBlock(ryn::MathProgram& program, ryn::MathVM& vm, int start, int count)
    {
        // Execution starts wherever the time base stands, so the seek comes first.
        ASSERT_TRUE(program.seekTimeBase(start));
        ryn::MathRegister result;
        vm.execute(result, program, count);
        for (int k = 0; k < count; ++k)
            EXPECT_NEAR(result.lanes[k].asReal(), m_track.expected(start + k), 1e-7)
                << "sample " << start + k << " in block " << start << "+" << count;
    }

    // Declared before the source, because members are initialised in this order and the source is
    // built from the track's vectors.
    HaversineTrack m_track;
    ulvo::RCPtr<ryn::testing::FakeLogSource> m_source;
    ulvo::RCPtrConst<ryn::MathInfo> m_info;
};

TEST_F(HaversineDeltaTest, StepsDoNotDependOnBlockBoundaries)
{
    // With blocks of 1, each distance after the first spans a block boundary; with 64, most lie
    // inside a block.
    for (const int size : {64, 1})
    {
        ryn::MathProgram program = link(L"gps_haversine_delta('Lon', 'Lat', 40)");
        ryn::MathVM vm;
        for (int start = 0; start < kTrackSamples; start += size)
            expectBlock(program, vm, start, std::min(size, kTrackSamples - start));
    }
    // One program and VM serve all the random blocks, so a point carried over from an unrelated
    // position would give a wrong first lane.
    ryn::MathProgram program = link(L"gps_haversine_delta('Lon', 'Lat', 40)");
    ryn::MathVM vm;
    std::mt19937 random(11);
    for (int run = 0; run < 200; ++run)
    {
        const int start = std::uniform_int_distribution<int>(0, kTrackSamples - 1)(random);
        // The upper bound keeps a block within the track as well as within 64 lanes.
        const int count = std::uniform_int_distribution<int>(1, std::min(64, kTrackSamples - start))(random);
        expectBlock(program, vm, start, count);
        // Often the next block follows on, so the carried point is used as well.
        if (start + count < kTrackSamples && run % 2 == 0)
            expectBlock(program, vm, start + count, 1);
    }
}

TEST_F(HaversineDeltaTest, RunningTheArgumentsAtTheSampleBeforeKeepsTheBlocksVariables)
{
    // The offset of 0.5 is the same for both points and cancels in the difference. The second term
    // adds 1 while $v still holds the block's own longitude; if the run at the earlier sample
    // overwrote it, the sum would lose that 1.
    ryn::MathProgram program =
        link(L"gps_haversine_delta($v = 'Lon' + 0.5, 'Lat', 40) + ($v == 'Lon' + 0.5)");
    ryn::MathVM vm;
    // Each block out of order, so each runs the arguments at the sample before it.
    for (const int start : {150, 7, 149})
    {
        ASSERT_TRUE(program.seekTimeBase(start));
        ryn::MathRegister result;
        vm.execute(result, program, 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(result.lanes[k].asReal(), m_track.expected(start + k) + 1, 1e-7) << start + k;
    }
}

} // namespace
