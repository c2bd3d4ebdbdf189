/*
 * Runs a simulated logger three times, saves its run list and checks that ryn::readLogRunListFile
 * returns the same runs. The records from listRuns() are the reference: both lists come from the
 * same logger, so each parsed item is compared with the record at its own index. Every run is
 * stopped before the list is saved.
 */
#include "kpd_sim_fixture.h"
#include "log_logrunlistfile.h"

#include <gtest/gtest.h>

namespace
{

using kpdtest::KpdSetupBuilder;
using ryn::kps::FakeLogger;

KpdSetupBuilder runListSimSetup()
{
    KpdSetupBuilder setup;
    setup.pageSize = 64;
    setup.triggers = {0};
    setup.resolution = 1000;
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("x", 2)}}};
    setup.tables = {table};
    return setup;
}

// The reader against what the simulated logger lists: its run numbers, durations, dates and
// the places of each run in memory.
TEST(KpdRunListFile, TheSimulatedLoggersListReadsBack)
{
    kpdtest::SimRun sim;
    FakeLogger& logger =
        sim.load(runListSimSetup(), 256, false, [](const std::string&, std::uint64_t t) { return t; });
    BL5_setUtf8(logger.setupFile().loggerItem(), 2032, "Europe/London");
    BL5_setUtf8(logger.setupFile().loggerItem(), 2033, "UTC");
    for (std::uint64_t ticks : {300u, 150u, 1200u})
    {
        ASSERT_EQ(logger.start(), 0);
        ASSERT_EQ(logger.run(ticks), 0);
        ASSERT_EQ(logger.stop(), 0);
    }
    ASSERT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), 0);
    ryn::kps::RunRecord runs[64];
    std::uint32_t count = 0;
    ASSERT_EQ(logger.listRuns(runs, count), 0);
    ASSERT_EQ(count, 3u);

    ryn::LogRunList list;
    ASSERT_TRUE(ryn::readLogRunListFile(kpdtest::text(sim.runList), list));
    EXPECT_EQ(list.targetTimeZone, "Europe/London");
    EXPECT_EQ(list.rtcTimeZone, "UTC");
    ASSERT_EQ(list.runs.size(), count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ryn::LogRunItem& item = list.runs[i];
        const ryn::kps::RunRecord& run = runs[i];
        // The list carries the low 15 bits of the run id, so an id of 0x8001 would be listed as 1.
        EXPECT_EQ(item.number, run.runId & 0x7FFF) << i;
        // Widened before the product: a run of 5000 ms gives 5000000000 ns, more than 32 bits
        // hold.
        EXPECT_EQ(item.length.count(), std::int64_t{run.durationMs} * 1000000) << i;
        EXPECT_EQ(item.dataStart, run.start) << i;
        EXPECT_EQ(item.dataEnd, run.length) << i;
        EXPECT_EQ(item.lapBeacons, -1);
        // A month or day of 0 is no calendar date, so the reader has to report an unknown start
        // here.
        if (run.month == 0 || run.day == 0)
            EXPECT_TRUE(ryn::isUnknownStart(item.start)) << i;
        else
        {
            EXPECT_EQ(item.start.wYear, 2000 + run.year) << i;
            EXPECT_EQ(item.start.wMonth, run.month) << i;
            EXPECT_EQ(item.start.wDay, run.day) << i;
            EXPECT_EQ(item.start.wHour, run.hours) << i;
            EXPECT_EQ(item.start.wMinute, run.minutes) << i;
            EXPECT_EQ(item.start.wSecond, run.seconds) << i;
        }
    }
    EXPECT_EQ(list.runs[1].number, 1);
    EXPECT_EQ(list.runs[2].length.count(), 1199000000) << "ms at 1 kHz, from the first to the last tick";
}

} // namespace
