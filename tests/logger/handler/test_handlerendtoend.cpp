// "Download Log" through the handler from real links on simulated loggers, as a user does it: the
// runs taken as offered, the log saved under a chosen name, the erase declined.
#include "handler_fixture.h"

#include "../rk1/rk1_simulator.h"
#include "kpd_sim_fixture.h"

#include "dialogs_logrunlist.h"
#include "log_logrunlistfile.h"
#include "log_notes.h"
#include "logger_findloggers.h"
#include "project_lognotes.h"
#include "ulvolog_session.h"
#include "vmf_file.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <csignal>
#include <sys/wait.h>

namespace
{

// The RK1 on the simulator's line, found as the search would find an adapter.
class SimulatedRk1 : public ryn::LoggerFactory
{
public:
    explicit SimulatedRk1(std::string line) : LoggerFactory(L"RK1", L"RK1", L"sim"), m_line(std::move(line))
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override
    {
        auto comms = std::make_unique<ryn::RK1Comms>(ulvo::RCPtr<const ryn::LoggerFactory>(this),
                                                     std::make_unique<rk1test::PtyDevice>(m_line, 4, 300));
        comms->setDevice(0);
        return comms;
    }
    ryn::LoggerIconName icon() const override { return {L"icon_rk1.png", false}; }

private:
    std::string m_line;
};

class HandlerEndToEndTest : public LoggerDownloadTest
{
protected:
    void TearDown() override
    {
        LoggerDownloadTest::TearDown();
        if (sim > 0)
        {
            ::kill(sim, SIGTERM);
            int status = 0;
            ::waitpid(sim, &status, 0);
        }
    }

    // Downloads as a user does: every offered run, the save under `target`, no erase.
    void download()
    {
        ModalAnswers answers(
            savingAnd([](wxDialog* dialog)
                      { return dynamic_cast<ryn::LogRunListDialog*>(dialog) ? wxID_OK : wxID_CANCEL; }));
        handler->downloadLog();
        for (int i = 0; i < 12 && handler->busy(); ++i)
            waitIdle();
        EXPECT_FALSE(handler->busy());
        seen = answers.seen;
    }

    // The value the saved log's notes hold at `path`.
    ulvo::String savedNote(const wchar_t* path) const
    {
        ulvo::String text;
        ulvo::String meta;
        readLogNotes(ulvo::String(target), text, meta);
        ryn::LogNotes notes;
        EXPECT_TRUE(notes.loadXml(meta));
        return notes.valueAt(path);
    }

    pid_t sim = 0;
    std::vector<ulvo::String> seen;
};

kpdtest::KpdSetupBuilder kpdSetup()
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

TEST_F(HandlerEndToEndTest, AKpdDriveTheSimulatedLoggerFilledDownloadsIntoTheSavedLog)
{
    kpdtest::SimRun sim;
    ryn::kps::FakeLogger& logger =
        sim.load(kpdSetup(), 256, false, [](const std::string&, std::uint64_t t) { return t; });
    ASSERT_EQ(0, logger.start());
    ASSERT_EQ(0, logger.run(300));
    ASSERT_EQ(0, logger.stop());
    ASSERT_EQ(0, logger.saveRunList(kpdtest::text(sim.runList)));
    logger.closeLogFile();
    ryn::LogRunList runs;
    ASSERT_TRUE(ryn::readLogRunListFile(kpdtest::text(sim.runList), runs));
    ASSERT_EQ(runs.runs.size(), 1u);
    ulvo::testing::FixtureFolder drive;
    ASSERT_TRUE(drive.generate("kpd",
                               {"--marker", "--setup", sim.setupFile, "--runlist", sim.runList, "--log",
                                std::to_string(runs.runs.front().number) + "=" + sim.memory},
                               "logger/make_drive.py"));
    found = {ryn::makeKpdFactory(ulvo::fromUtf8(drive.path("").c_str()))};
    target = folder / "drive.ulvolog";

    download();
    EXPECT_TRUE(isTitled(seen, L"Select Log Run to Download"));
    EXPECT_TRUE(isTitled(seen, L"Erase Log"));
    ryn::UlvoLogSession session;
    ASSERT_TRUE(session.open(ulvo::String(target))) << session.errorText().ToStdString();
    ASSERT_EQ(session.runs().size(), 1u);
    std::uint64_t ticks = 0;
    BL5_getValue(session.runs().front()->item(), 13524, &ticks, 8);
    EXPECT_EQ(ticks, 300u);
    EXPECT_EQ(savedNote(L"notes/main/logger/serial"), L"4711");
    EXPECT_EQ(savedNote(L"notes/main/logger/life_timer"), L"90 mins");
    EXPECT_EQ(savedNote(L"notes/main/logger/type"), ryn::loggerTypeName(33));
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(HandlerEndToEndTest, TheSimulatedRk1DownloadsIntoTheSavedLogWithItsSerial)
{
    ulvo::testing::FixtureFolder memory;
    ASSERT_TRUE(memory.generate("rk1", {}, "make_legacy.py"));
    const std::string line = rk1test::spawnSimulator(memory.path(""), {}, sim);
    ASSERT_FALSE(line.empty());
    found = {ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedRk1(line))};
    target = folder / "rk1.vmf";

    download();
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(ulvo::String(target))) << ulvo::toUtf8(file.lastError());
    const auto words = [&file](const wchar_t* name)
    {
        std::vector<std::uint16_t> values;
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            if (source->info->name != name)
                continue;
            std::vector<std::uint8_t> bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            for (std::size_t b = 0; b + 1 < bytes.size(); b += 2)
                values.push_back(static_cast<std::uint16_t>(bytes[b] | bytes[b + 1] << 8));
        }
        return values;
    };
    EXPECT_EQ(words(L"S0"), (std::vector<std::uint16_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(words(L"S1"), (std::vector<std::uint16_t>{104, 105, 101, 102, 103}));
    file.close();
    EXPECT_EQ(savedNote(L"notes/main/logger/serial"), L"4660");
    EXPECT_EQ(savedNote(L"notes/main/logger/type"), ryn::loggerTypeName(25));
    EXPECT_TRUE(isTitled(seen, L"Erase Log"));
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverTempFiles(), 0);
}

} // namespace
