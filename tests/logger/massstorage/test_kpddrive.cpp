// KPD and Orin drives filled by the simulated logger: what it logged is what the download reads.
#include "drive_fixture.h"

#include "kpd_sim_fixture.h"
#include "log_logrunlistfile.h"
#include "log_protectedsession.h"
#include "ulvolog_session.h"

#include <fstream>

namespace
{

using drivetest::DriveTest;
using drivetest::makeComms;
using drivetest::text;
using Comms = ryn::MassStorageLoggerComms;

// The smallest setup these tests need: one table with one group and one channel, "x". The page
// size of 64 matters beyond this function, as the damage test computes its file offset from it.
kpdtest::KpdSetupBuilder driveSetup()
{
    kpdtest::KpdSetupBuilder setup;
    setup.pageSize = 64;
    setup.triggers = {0};
    setup.resolution = 1000;
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("x", 2)}}};
    setup.tables = {table};
    return setup;
}

struct ModelNames
{
    std::string model;
    std::string setup;
    std::string log;
};

class KpdDriveTest : public DriveTest
{
protected:
    // One logged run of `ticks` on the simulated logger; its run number.
    std::int32_t logRun(std::uint64_t ticks)
    {
        // The channel's value at each tick is the tick itself, so the logged data is the same in
        // each run of the test.
        ryn::kps::FakeLogger& logger =
            sim.load(driveSetup(), 256, false, [](const std::string&, std::uint64_t t) { return t; });
        EXPECT_EQ(0, logger.start());
        EXPECT_EQ(0, logger.run(ticks));
        EXPECT_EQ(0, logger.stop());
        EXPECT_EQ(0, logger.saveRunList(text(sim.runList)));
        // Closed before the drive is made, since simulatedDrive hands the memory file to the
        // generator.
        logger.closeLogFile();
        ryn::LogRunList list;
        EXPECT_TRUE(ryn::readLogRunListFile(text(sim.runList), list));
        // -1 stands for a run list without runs. Failed steps above are recorded but do not stop
        // the method, so it can get here without a run.
        return list.runs.empty() ? -1 : list.runs.front().number;
    }

    // Needs logRun to have been called first: the run list and memory it passes on are the files
    // that call left in sim. The run number ties the memory to its log, as in "5=" followed by the
    // path for run 5.
    bool simulatedDrive(const std::string& model, std::int32_t run)
    {
        return makeDrive(model, {"--marker", "--setup", sim.setupFile, "--runlist", sim.runList, "--log",
                                 std::to_string(run) + "=" + sim.memory});
    }

    kpdtest::SimRun sim;
};

// Follows one run of 300 ticks from the simulated logger through the drive to a downloaded
// session, for both models. The run number must survive in the run list and the tick count in the
// log.
TEST_F(KpdDriveTest, TheDownloadHoldsTheRunTheSimulatedLoggerLogged)
{
    for (const ModelNames& m :
         {ModelNames{"kpd", "kpd_conf.kps", "log_%.kpd"}, ModelNames{"orin", "orl_conf.ols", "orl_%.orl"}})
    {
        SCOPED_TRACE(m.model);
        const std::int32_t number = logRun(300);
        ASSERT_TRUE(simulatedDrive(m.model, number));
        bind(makeComms(m.model));
        ASSERT_EQ(0, run([](Comms& c) { return c.readLogRunList(); }).code)
            << ::testing::PrintToString(outcome.logs);
        // Read after run has returned, when the operation that fills the list is over.
        const ryn::LogRunList list = comms->logRunList();
        ASSERT_EQ(1u, list.runs.size());
        EXPECT_EQ(number, list.runs.front().number);

        const std::string output = out / (m.model + ".kpd");
        ASSERT_EQ(0, run([&](Comms& c) { return c.downloadLog(text(output), 0, {}); }).code)
            << ::testing::PrintToString(outcome.logs);
        ryn::UlvoLogSession session;
        ASSERT_TRUE(session.open(text(output))) << session.errorText().ToStdString();
        ASSERT_EQ(1u, session.runs().size());
        // Starts at 0 so that a value that cannot be read fails the comparison instead of leaving
        // the variable undefined. The 8 passed below is its size in bytes.
        std::uint64_t ticks = 0;
        BL5_getValue(session.runs().front()->item(), 13524, &ticks, 8);
        EXPECT_EQ(300u, ticks);

        const std::string setup = out / (m.model + "-setup.kps");
        EXPECT_EQ(0, run([&](Comms& c) { return c.downloadSetup(text(setup)); }).code)
            << ::testing::PrintToString(outcome.logs);
        EXPECT_TRUE(std::filesystem::exists(setup));
    }
}

TEST_F(KpdDriveTest, DamagedMemoryGivesPossibleCorruptionWithTheLogKept)
{
    const std::int32_t number = logRun(300);
    {
        // A packet size type no packet has, at the first packet of the second block.
        std::fstream memory(sim.memory, std::ios::in | std::ios::out | std::ios::binary);
        // The setup's page size is 64, so this is byte 66 of the file, two bytes into the second
        // block. It has to be changed before simulatedDrive builds the drive from the file.
        memory.seekp(64 + 2);
        memory.put('\xC1');
    }
    ASSERT_TRUE(simulatedDrive("kpd", number));
    bind(makeComms("kpd"));
    const std::string output = out / "damaged.kpd";
    // Code 1 differs from the plain failure code 3: the status still reads "Operation failed.",
    // yet the downloaded file has to be there.
    ASSERT_EQ(1, run([&](Comms& c) { return c.downloadLog(text(output), 0, {}); }).code)
        << ::testing::PrintToString(outcome.logs);
    EXPECT_TRUE(outcome.logged("Warning: log data corruption detected."));
    EXPECT_EQ("Operation failed.", outcome.status);
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(KpdDriveTest, ASetupIsProgrammedWholeAndOneThatDoesNotSaveLeavesTheDrivesSetupAsItWas)
{
    const std::int32_t number = logRun(10);
    ASSERT_TRUE(simulatedDrive("kpd", number));
    bind(makeComms("kpd"));
    ASSERT_EQ(0, run([&](Comms& c) { return c.uploadSetup(text(sim.setupDocument)); }).code)
        << ::testing::PrintToString(outcome.logs);
    // Programming a setup also removes the log of the run recorded earlier.
    EXPECT_FALSE(exists("log_" + std::to_string(number) + ".kpd"));
    // What the logger reads back: the container of the document's setup.
    const std::string extracted = out / "programmed.kps";
    EXPECT_EQ(0, run([&](Comms& c) { return c.downloadSetup(text(extracted)); }).code)
        << ::testing::PrintToString(outcome.logs);

    // Taken after the successful upload, so the comparison at the end is with the programmed setup
    // and not the one the drive was made with.
    const std::vector<std::uint8_t> before = bytes("kpd_conf.kps");
    const std::string empty = out / "empty.kps";
    {
        // A document that is created and saved without any content. Saving it works, so the upload
        // gets as far as generating the setup and fails there.
        ryn::ProtectedSession document;
        document.create();
        ASSERT_EQ(0, document.savePath(text(empty)));
    }
    EXPECT_EQ(3, run([&](Comms& c) { return c.uploadSetup(text(empty)); }).code);
    EXPECT_TRUE(outcome.logged("An error occurred generating the setup."))
        << ::testing::PrintToString(outcome.logs);
    EXPECT_EQ(before, bytes("kpd_conf.kps"));
}

} // namespace
