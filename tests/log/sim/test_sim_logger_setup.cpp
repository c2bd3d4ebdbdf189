/*
 * Checks which setups the simulated logger takes or refuses, and what it leaves in memory and in
 * its run list. All tests but the last start from the setup of setupWithOneChannel, changed where
 * the case needs it, and go through SimRun, which loads the setup and names the files written.
 * Results are read back through the logger's own calls, as raw page bytes, or through the storage
 * library. The last test builds its logger by hand, so that the real preparer takes part.
 */
#include "kpd_sim_fixture.h"
#include "sim_logcursor.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using kpdtest::KpdSetupBuilder;
using ryn::kps::FakeLogger;

KpdSetupBuilder setupWithOneChannel()
{
    KpdSetupBuilder setup;
    setup.pageSize = 64;
    setup.triggers = {0};
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("x", 2)}}};
    setup.tables = {table};
    return setup;
}

// Returns the message of a refused load, or an empty string when the load succeeds, so a setup
// that is wrongly accepted fails the comparison too. The document path differs between machines:
// it is replaced by "<path>", and whatever follows it in the message is dropped.
std::string loadError(const KpdSetupBuilder& setup)
{
    kpdtest::SimRun sim;
    try
    {
        sim.load(setup);
    }
    catch (const std::exception& error)
    {
        const std::string text = error.what();
        const auto at = text.find(sim.setupDocument);
        return at == std::string::npos ? text : text.substr(0, at) + "<path>";
    }
    return "";
}

TEST(SimLoggerSetup, RefusedSetups)
{
    KpdSetupBuilder zeroWrap = setupWithOneChannel();
    zeroWrap.timeWrap = 0;
    EXPECT_EQ(loadError(zeroWrap), "Error 1: Failed to load KPD from KPS version of setup <path>");
    KpdSetupBuilder can = setupWithOneChannel();
    can.canProtocols = {1, 0};
    EXPECT_EQ(loadError(can), "Error 10: Failed to load KPD from KPS version of setup <path>");
    KpdSetupBuilder badTrigger = setupWithOneChannel();
    // The setup declares its triggers as {0}, so a table that asks for trigger 4 refers to none of
    // them.
    badTrigger.tables[0].trigger = 4;
    EXPECT_EQ(loadError(badTrigger), "Error 10: Failed to load KPD from KPS version of setup <path>");

    FakeLogger logger(std::make_shared<ryn::kps::PrecompiledSetup>(std::vector<std::uint8_t>{}));
    EXPECT_THROW(logger.loadSetup(L"/nonexistent/setup.kpsdoc", {}), ulvo::Exception);
}

TEST(SimLoggerSetup, MemoryWithoutGeneratorsAndBeyondItsEnd)
{
    kpdtest::SimRun sim;
    FakeLogger& logger = sim.load(setupWithOneChannel(), 4);
    ryn::kps::RunRecord runs[64];
    std::uint32_t count = 0;
    EXPECT_EQ(logger.listRuns(runs, count), ryn::kps::KPD_ERR_LOG_EMPTY);
    EXPECT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), ryn::kps::KPD_ERR_LOG_EMPTY);
    EXPECT_FALSE(std::filesystem::exists(sim.runList)) << "no run list of erased memory";

    ASSERT_EQ(logger.start(), 0);
    EXPECT_EQ(logger.start(), ryn::kps::KPD_ERR_RUNNING);
    // The memory holds 4 * 64 = 256 bytes, far less than 1000 ticks need. A full log also ends the
    // run: the next start reports the full log, no longer KPD_ERR_RUNNING.
    EXPECT_EQ(logger.run(1000), ryn::kps::KPD_ERR_LOG_FULL) << "four pages fill up and end the loop early";
    EXPECT_EQ(logger.start(), ryn::kps::KPD_ERR_LOG_FULL);
    EXPECT_EQ(std::filesystem::file_size(sim.memory), 4u * 64);
    EXPECT_EQ(logger.memoryState(), ryn::kps::KPD_ERR_LOG_FULL);
    std::uint8_t beyond[8];
    // Address 10000 lies far behind the 256 bytes of memory. Such a read succeeds and gives 0xFF,
    // as erased memory would.
    ASSERT_EQ(logger.readMemory(10000, 8, beyond), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(beyond, beyond + 8), std::vector<std::uint8_t>(8, 0xFF));
    // The address is 2^64 - 3, so adding the eight bytes wraps round to 5. A range check on the
    // sum alone would take this for a valid read.
    EXPECT_EQ(logger.readMemory(~std::uint64_t{0} - 2, 8, beyond), ryn::kps::KPD_ERR_BAD_PARAM);
    // Without generators the records hold zero bytes: the first record after the start event.
    std::uint8_t page[64];
    ASSERT_EQ(logger.readMemory(0, 64, page), 0);
    EXPECT_EQ(page[0] | (page[1] << 8), 0) << "run id";
    EXPECT_EQ(page[2], 0) << "absolute time packet";
    EXPECT_EQ(page[3], 0) << "of zero bytes";
    EXPECT_EQ(page[4], 3) << "log start event";
    EXPECT_EQ(page[6], 2);
    // Day 0 gives 31 << 27 = 0xF8000000, whose highest byte comes last in little-endian order. Day
    // 1 would give 32 << 27 = 2^32, which wraps to 0.
    EXPECT_EQ(page[12], 0xF8) << "day 0 stored as ((day + 31) << 27) modulo 2^32";
    ASSERT_EQ(page[13], 5) << "trigger data";
    EXPECT_EQ(page[14], 3);
    EXPECT_EQ(page[16], 0);
    EXPECT_EQ(page[17], 0);
}

TEST(SimLoggerSetup, SmallPagesAreRefusedByTheScanner)
{
    kpdtest::SimRun sim;
    KpdSetupBuilder setup = setupWithOneChannel();
    setup.pageSize = 16;
    FakeLogger& logger = sim.load(setup);
    // The load itself accepts pages of 16 bytes; the refusal comes with the first use, and it must
    // be the same code for the logger's calls and for a cursor.
    EXPECT_EQ(logger.start(), ryn::kps::KPD_ERR_BAD_PARAM);
    ryn::kps::RunRecord runs[64];
    std::uint32_t count = 0;
    EXPECT_EQ(logger.listRuns(runs, count), ryn::kps::KPD_ERR_BAD_PARAM);
    EXPECT_EQ(logger.memoryState(), ryn::kps::KPD_ERR_BAD_PARAM);
    ryn::kps::LogCursor cursor;
    EXPECT_EQ(cursor.start(logger, 0), ryn::kps::KPD_ERR_BAD_PARAM);
}

TEST(SimLoggerSetup, RunListImageOpensInTheStorageLibrary)
{
    kpdtest::SimRun sim;
    KpdSetupBuilder setup = setupWithOneChannel();
    setup.resolution = 1000;
    FakeLogger& logger = sim.load(setup, 256, false, [](const std::string&, std::uint64_t t) { return t; });
    for (std::uint64_t ticks : {300u, 150u})
    {
        ASSERT_EQ(logger.start(), 0);
        ASSERT_EQ(logger.run(ticks), 0);
        ASSERT_EQ(logger.stop(), 0);
    }
    ASSERT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), 0);
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    // Widens char by char, which is right for ASCII paths only. The string must outlive BL5_open,
    // since the location just points into it.
    const std::u16string path(sim.runList.begin(), sim.runList.end());
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(path.c_str());
    ASSERT_EQ(BL5_open(session, &location), BL5_OK);
    const BL5_Item list = BL5_getItem(BL5_getRoot(session), 272, 0);
    ASSERT_EQ(BL5_getItemCount(list, 110), 2);
    // Every value expected below is non-zero, so a read that leaves its variable untouched fails
    // the test.
    std::uint64_t duration = 0;
    std::uint16_t id = 0, year = 0;
    std::uint8_t day = 0;
    const BL5_Item second = BL5_getItem(list, 110, 1);
    BL5_getValue(second, 13524, &duration, 8);
    BL5_getValue(second, 1041, &id, 2);
    BL5_getValue(second, 1073, &year, 2);
    BL5_getValue(second, 1071, &day, 1);
    // The second run took 150 ticks. The first and the last tick are 149 steps of 1 ms apart.
    EXPECT_EQ(duration, 149u) << "ms at 1 kHz, from the first to the last tick";
    EXPECT_EQ(id, 1) << "the run number";
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(day, 31);
    BL5_remRefCount(session);
}

} // namespace

TEST(SimLoggerSetup, TheRealPreparerWrapsTheLoadedSetup)
{
    kpdtest::SimRun sim;
    KpdSetupBuilder setup;
    setup.pageSize = 64;
    KpdSetupBuilder::writeFile(sim.setupDocument, setup.storageImage());
    FakeLogger logger(std::make_shared<ryn::kps::SetupImagePreparer>());
    ryn::kps::LoggerMemoryConfig config;
    config.pageSize = setup.pageSize;
    config.memoryEnd = 256 * setup.pageSize;
    config.arenaSize = 65536;
    // The core takes the container the preparer wrote around the loaded document.
    EXPECT_NO_THROW(logger.loadSetup(kpdtest::text(sim.setupDocument), config));
}
