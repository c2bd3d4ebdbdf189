#include "kpd_sim_fixture.h"
#include "sim_logcursor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using kpdtest::KpdSetupBuilder;
using ryn::kps::FakeLogger;

KpdSetupBuilder simClockedSetup()
{
    KpdSetupBuilder setup;
    setup.pageSize = 64;
    setup.triggers = {0};
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("a", 2), kpdtest::channel("b", 1)}},
                    {2, 1, {kpdtest::channel("c", 4)}}};
    setup.tables = {table};
    return setup;
}

TEST(SimFakeLogger, RunsWritePagesThatTheScannerLists)
{
    kpdtest::SimRun sim;
    FakeLogger& logger = sim.load(simClockedSetup());
    ASSERT_EQ(logger.start(), 0);
    ASSERT_EQ(logger.run(200), 0);
    ASSERT_EQ(logger.stop(), 0);
    ASSERT_EQ(logger.start(), 0);
    ASSERT_EQ(logger.run(100), 0);
    ASSERT_EQ(logger.stop(), 0);
    ryn::kps::RunRecord runs[64];
    std::uint32_t count = 0;
    ASSERT_EQ(logger.listRuns(runs, count), 0);
    ASSERT_EQ(count, 2u);
    const auto size = std::filesystem::file_size(sim.memory);
    EXPECT_EQ(runs[0].start, 0u);
    EXPECT_EQ(runs[1].start, runs[0].length);
    EXPECT_EQ(runs[0].length + runs[1].length, size);
    EXPECT_EQ(runs[0].runId, 0);
    EXPECT_EQ(runs[1].runId, 1);
    EXPECT_EQ(runs[0].durationMs, 0u) << "200 ticks at 1 MHz";
    EXPECT_EQ(runs[0].day, 31) << "the zero date reads as day 32";
    EXPECT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), 0);
}

} // namespace
