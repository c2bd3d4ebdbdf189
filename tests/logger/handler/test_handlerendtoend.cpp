// "Download Log" through the handler from real links on simulated loggers, as a user does it: the
// runs taken as offered, the log saved under a chosen name, the erase declined.
#include "handler_fixture.h"

#include "../rk1/rk1_simulator.h"
#include "engine_sim.h"
#include "fake_ftdi.h"
#include "fake_libusb.h"
#include "kpd_sim_fixture.h"
#include "sim/sim_udp_ecu.h"

#include "dialogs_logrunlist.h"
#include "log_logrunlistfile.h"
#include "log_notes.h"
#include "logger_findloggers.h"
#include "project_lognotes.h"
#include "ulvocom_identifyrequest.h"
#include "ulvolog_session.h"
#include "vmf_file.h"

#include "os/drives.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/wait.h>

namespace
{

// The RK1 on the simulator's line, found as the search would find an adapter.
class SimulatedRk1 : public ryn::LoggerFactory
{
public:
    // The line is kept as a member because createComms may be called more than once, and each call
    // opens a device of its own on it.
    explicit SimulatedRk1(std::string line) : LoggerFactory(L"RK1", L"RK1", L"sim"), m_line(std::move(line))
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override
    {
        // The link takes a counted reference to this factory, so the factory has to live on the
        // heap under an RCPtr, as the test creates it.
        auto comms = std::make_unique<ryn::RK1Comms>(ulvo::RCPtr<const ryn::LoggerFactory>(this),
                                                     std::make_unique<rk1test::PtyDevice>(m_line, 4, 300));
        comms->setDevice(0);
        return comms;
    }
    ryn::LoggerIconName icon() const override { return {L"icon_rk1.png", false}; }

private:
    std::string m_line;
};

// Tests put real factories in place of the scripted one, so CommsScript plays no part in them.
// What they still use from the base is the answered save dialog, `target`, the fake frame and the
// check for leftover files.
class HandlerEndToEndTest : public LoggerDownloadTest
{
protected:
    void TearDown() override
    {
        // The base goes first, so that the handler and its link are gone before the simulator they
        // talk to is ended.
        LoggerDownloadTest::TearDown();
        // The check matters: kill with process id 0 would signal the test's whole process group.
        // waitpid then collects the child, so no zombie stays behind.
        if (sim > 0)
        {
            ::kill(sim, SIGTERM);
            int status = 0;
            ::waitpid(sim, &status, 0);
        }
    }

    // Downloads as a user does: the runs `choose` leaves marked (all offered by default), the save
    // under `target`, no erase.
    void download(std::function<void(ryn::LogRunListDialog&)> choose = {})
    {
        // The save dialog is answered by savingAnd. Of the others, only the run list is accepted;
        // the erase question and anything unexpected get wxID_CANCEL.
        ModalAnswers answers(savingAnd(
            [&choose](wxDialog* dialog)
            {
                // `choose` works on the dialog before it is accepted. The hook answers in place of
                // the modal loop, so this is the one chance to change the marks.
                auto* runs = dynamic_cast<ryn::LogRunListDialog*>(dialog);
                if (runs && choose)
                    choose(*runs);
                return runs ? wxID_OK : wxID_CANCEL;
            }));
        handler->downloadLog();
        // One waitIdle gives up after some five seconds, too short for a real link, so up to
        // twelve of them run: about a minute before the test fails.
        for (int i = 0; i < 12 && handler->busy(); ++i)
            waitIdle();
        EXPECT_FALSE(handler->busy());
        // Copied out because `answers` ends with this call, while the tests look at the dialogs
        // afterwards.
        seen = answers.seen;
    }

    // The value the saved log's notes hold at `path`.
    ulvo::String savedNote(const wchar_t* path) const
    {
        // Reads the file at `target` itself, so the note is shown to be on disk. `text` is filled
        // only because readLogNotes hands back both parts.
        ulvo::String text;
        ulvo::String meta;
        readLogNotes(ulvo::String(target), text, meta);
        ryn::LogNotes notes;
        EXPECT_TRUE(notes.loadXml(meta));
        return notes.valueAt(path);
    }

    // The simulator's process id, filled in by the test that spawns one; 0 means there is no
    // process to end.
    pid_t sim = 0;
    std::vector<ulvo::String> seen;
};

// One table with a single channel "x", whose samples the tests read back as 16-bit words. With no
// other channel, all samples found in a saved run belong to it.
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
    // Hides the fixture's process id of the same name, which stays 0, so TearDown has nothing to
    // kill here.
    kpdtest::SimRun sim;
    // The channel's value at each tick is the tick itself, which makes the expected samples easy
    // to work out.
    ryn::kps::FakeLogger& logger =
        sim.load(kpdSetup(), 256, false, [](const std::string&, std::uint64_t t) { return t; });
    ASSERT_EQ(0, logger.start());
    ASSERT_EQ(0, logger.run(300));
    ASSERT_EQ(0, logger.stop());
    ASSERT_EQ(0, logger.saveRunList(kpdtest::text(sim.runList)));
    // The log file is closed before the generator below reads it, so that everything logged is in
    // it.
    logger.closeLogFile();
    ryn::LogRunList runs;
    // The run list is read back for the number the logger gave its run; the generator wants the
    // log as number=file.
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
    // `ticks` starts at 0, so a value that cannot be read fails the comparison with the 300 ticks
    // the logger ran.
    BL5_getValue(session.runs().front()->item(), 13524, &ticks, 8);
    EXPECT_EQ(ticks, 300u);
    EXPECT_EQ(savedNote(L"notes/main/logger/serial"), L"4711");
    EXPECT_EQ(savedNote(L"notes/main/logger/life_timer"), L"90 mins");
    EXPECT_EQ(savedNote(L"notes/main/logger/type"), ryn::loggerTypeName(33));
    // No project is set in the fake frame, and the log goes through openLogFileAsked, which it
    // records with the prefix "asked:".
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(HandlerEndToEndTest, TheSimulatedRk1DownloadsIntoTheSavedLogWithItsSerial)
{
    ulvo::testing::FixtureFolder memory;
    ASSERT_TRUE(memory.generate("rk1", {}, "make_legacy.py"));
    // Also stores the process id in `sim`, so TearDown ends the simulator even when an assertion
    // stops the test early.
    const std::string line = rk1test::spawnSimulator(memory.path(""), {}, sim);
    ASSERT_FALSE(line.empty());
    found = {ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedRk1(line))};
    target = folder / "rk1.vmf";

    download();
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(ulvo::String(target))) << ulvo::toUtf8(file.lastError());
    // Joins the data of every source of that name, in file order, into one list of 16-bit words.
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
            // Low byte first: the bytes 0x68 0x00 give 104. The bound b + 1 leaves out an odd last
            // byte and also copes with an empty source.
            for (std::size_t b = 0; b + 1 < bytes.size(); b += 2)
                values.push_back(static_cast<std::uint16_t>(bytes[b] | bytes[b + 1] << 8));
        }
        return values;
    };
    // The order counts as well as the values. Each S1 word is the S0 word at its place plus 100,
    // so mixed-up channels would show.
    EXPECT_EQ(words(L"S0"), (std::vector<std::uint16_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(words(L"S1"), (std::vector<std::uint16_t>{104, 105, 101, 102, 103}));
    // Closed first, because savedNote opens the same file again.
    file.close();
    EXPECT_EQ(savedNote(L"notes/main/logger/serial"), L"4660");
    EXPECT_EQ(savedNote(L"notes/main/logger/type"), ryn::loggerTypeName(25));
    EXPECT_TRUE(isTitled(seen, L"Erase Log"));
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// A schema logger on loopback UDP: its register frames identify it, its file service keeps the
// simulated KPD logger's files, and it announces itself to the handler's own listener. No other
// logger is within reach, so the search finds it alone.
class EthernetEndToEndTest : public HandlerEndToEndTest
{
protected:
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override
    {
        HandlerEndToEndTest::SetUp();
        // An empty list means that there are no drives to search, which differs from nullopt,
        // passed in TearDown to drop the override.
        platform::setDriveRootsForTest(std::vector<std::string>{});
        // The length has to be given: the literal holds zero bytes, and without it the string
        // would end after the first 13 characters.
        const std::string identity("KPDSIM  1.00A\0\0\0\0\0\0\0\x91", 21);
        std::copy(identity.begin(), identity.end(),
                  m_registers.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        udp.setRawHandler([this](const Bytes& frame) { return serveRegisters(frame); });
        // Removes the scripted source the base installed, so the handler does its own search and
        // `found` is not used.
        handler->setFactorySource(nullptr);
    }
    void TearDown() override
    {
        // The handler is destroyed in here, so the override of the drive roots lasts as long as it
        // can search.
        HandlerEndToEndTest::TearDown();
        platform::setDriveRootsForTest(std::nullopt);
    }

    void offerFile(std::uint8_t type, const std::string& path)
    {
        // Reads the whole file as it is now, so it must be complete by this point. A file that
        // cannot be opened would be offered as empty.
        std::ifstream in(path, std::ios::binary);
        ryn::sim::SimUdpEcu::File file;
        file.data.assign(std::istreambuf_iterator<char>(in), {});
        udp.setFile(type, file);
    }
    // Runs of these lengths logged by the simulated logger, whose files the unit then serves;
    // channel "x" logs its tick on every tick, so each run's samples are returned.
    std::vector<std::vector<std::uint16_t>> serveRuns(std::initializer_list<std::uint64_t> lengths)
    {
        ryn::kps::FakeLogger& logger =
            m_run.load(kpdSetup(), 256, false, [](const std::string&, std::uint64_t t) { return t; });
        std::vector<std::vector<std::uint16_t>> served;
        for (const std::uint64_t ticks : lengths)
        {
            EXPECT_EQ(0, logger.start());
            served.emplace_back();
            // Worked out before the run, which moves tick() on. A run of 300 that begins at tick 0
            // gives 0 to 299.
            for (std::uint64_t t = logger.tick(); t < logger.tick() + ticks; ++t)
                served.back().push_back(std::uint16_t(t));
            EXPECT_EQ(0, logger.run(ticks));
            EXPECT_EQ(0, logger.stop());
        }
        EXPECT_EQ(0, logger.saveRunList(kpdtest::text(m_run.runList)));
        logger.closeLogFile();
        // Offered only after closeLogFile, since offerFile takes a copy of the contents. Types 10
        // and 14 both serve the same setup file.
        offerFile(13, m_run.runList);
        offerFile(11, m_run.memory);
        offerFile(10, m_run.setupFile);
        offerFile(14, m_run.setupFile);
        ryn::sim::SimUdpEcu::File info;
        // The serial number agrees with the one in announce(), and the saved log's notes are
        // checked against it.
        const std::string text = "KPDSIM\nSerial Number: 4711\nVersion: 1.00\nLife Timer: 90\n";
        info.data.assign(text.begin(), text.end());
        udp.setFile(12, info);
        target = folder / "ethernet.ulvolog";
        return served;
    }
    // Formats 3: a schema logger.
    void announce()
    {
        ulvocom::UEthernetBroadcastListener& listener = handler->detector().listener();
        udp.announce(listener.announcementPort(), ryn::sim::simAnnouncement("KPDSIM", "1.00", 3, 4711));
        // The datagram arrives in its own time, so events are pumped until the listener knows the
        // unit, for about five seconds at most.
        for (int i = 0; i < 1000 && listener.ecus().empty(); ++i)
        {
            wxTheApp->Yield(true);
            runPosted();
            wxMilliSleep(5);
        }
        ASSERT_EQ(listener.ecus().size(), 1u);
    }
    // Files of the link and the handler still in the private temp folder.
    static std::size_t leftoverFiles()
    {
        wxArrayString files;
        // Takes every name, where leftoverTempFiles counts only ryn*.tmp, so files the link makes
        // under other names are found too.
        wxDir::GetAllFiles(ulvo::fs::tempPath(), &files, L"*", wxDIR_FILES);
        return files.size();
    }
    // The samples of channel "x" in each run of the saved log.
    std::vector<std::vector<std::uint16_t>> savedSamples() const
    {
        ryn::UlvoLogSession session;
        EXPECT_TRUE(session.open(ulvo::String(target))) << session.errorText().ToStdString();
        std::vector<std::vector<std::uint16_t>> runs;
        for (const auto& run : session.runs())
        {
            // Each run starts a list of its own, and the samples of all its groups, records and
            // streams are appended to it, so a run split over several records compares as one
            // piece.
            runs.emplace_back();
            for (const auto& groupData : run->groupData())
                for (const auto& record : groupData->records())
                    for (const ryn::UlvoLogStream& stream : record->streams())
                    {
                        std::vector<std::uint16_t> values(stream.sampleCount());
                        if (!values.empty())
                            stream.data().read(0, values.size(), values.data());
                        runs.back().insert(runs.back().end(), values.begin(), values.end());
                    }
        }
        return runs;
    }

    ryn::sim::ScopedUsbBus usb;
    ryn::sim::ScopedFtdiBus ftdi;
    ryn::sim::SimUdpEcu udp;

private:
    std::optional<Bytes> serveRegisters(Bytes frame)
    {
        return enginetest::serveRegisterFrame(m_registers, m_registersLock, std::move(frame));
    }

    std::mutex m_registersLock;
    ryn::sim::SimRegisterEcu m_registers;
    kpdtest::SimRun m_run;
};

TEST_F(EthernetEndToEndTest, ASchemaLoggerFoundByItsAnnouncementDownloadsEveryRunIntoTheSavedLog)
{
    const std::vector<std::vector<std::uint16_t>> served = serveRuns({300, 500});
    announce();
    // The progress dialog stands on the screen while the unit serves its log.
    std::atomic<bool> grabbed{false};
    // Called as the unit serves a burst, and leaves the replies unchanged. exchange returns the
    // old value, so only the first burst takes a picture, and without RYN_SCREENSHOT_DIR nothing
    // is taken.
    udp.setBurstPlan(
        [&grabbed](std::vector<ryn::sim::SimUdpEcu::BurstReply>&)
        {
            if (!grabbed.exchange(true))
                grabScreen("ethernet_download");
        });

    download();
    ASSERT_TRUE(isTitled(seen, L"Select Log Run to Download")) << seenText(seen);
    EXPECT_EQ(savedSamples(), served) << seenText(seen);
    EXPECT_EQ(savedNote(L"notes/main/logger/serial"), L"4711");
    EXPECT_EQ(savedNote(L"notes/main/logger/type"), ryn::loggerTypeName(33));
    EXPECT_EQ(fakeFrame->opened, std::vector<ulvo::String>{L"asked:" + ulvo::String(target)});
    EXPECT_EQ(leftoverFiles(), 0u);
}

TEST_F(EthernetEndToEndTest, OnlyTheLastRunMarkedDownloadsThatRunAlone)
{
    const std::vector<std::vector<std::uint16_t>> served = serveRuns({300, 400, 500});
    announce();

    download(
        [](ryn::LogRunListDialog& dialog)
        {
            // Row 2 is the third run, the one of 500 ticks. The selection has to be set before
            // downloadSelectionOnly acts on it; download() then accepts the dialog.
            ulvo::ModelSelection last;
            last.add(dialog.grid()->model()->index(2, 0));
            dialog.grid()->setSelection(last);
            dialog.downloadSelectionOnly();
        });
    ASSERT_TRUE(isTitled(seen, L"Select Log Run to Download")) << seenText(seen);
    // The three runs differ in length, so a wrong run would already show by its size.
    EXPECT_EQ(savedSamples(), std::vector<std::vector<std::uint16_t>>{served[2]}) << seenText(seen);
    EXPECT_EQ(leftoverFiles(), 0u);
}

// The user aborts once the unit has fallen silent with the log data on its way.
TEST_F(EthernetEndToEndTest, AnAbortWhileTheUnitIsSilentMidDownloadLeavesNothingSaved)
{
    serveRuns({300, 500});
    announce();
    std::atomic<int> bursts{0};
    udp.setBurstPlan(
        [this, &bursts](std::vector<ryn::sim::SimUdpEcu::BurstReply>& replies)
        {
            // One burst each for the run list, the logger information, the descriptor and the
            // setup: the fifth would carry the log data.
            if (++bursts >= 5)
            {
                // Clearing the replies drops this burst, and the silence leaves later requests
                // unanswered, so a repeated request brings no data either.
                replies.clear();
                udp.setSilent(true);
            }
        });
    // Set up by hand because download() returns only when the handler is idle or time runs out,
    // while the abort has to come in the middle.
    ModalAnswers answers(
        savingAnd([](wxDialog* dialog)
                  { return dynamic_cast<ryn::LogRunListDialog*>(dialog) ? wxID_OK : wxID_CANCEL; }));
    handler->downloadLog();
    // Checks `done` before each pause of 5 ms: 20000 allows 4000 rounds, and 300 with a condition
    // that stays false runs all 60.
    const auto pumpFor = [this](int milliseconds, const std::function<bool()>& done)
    {
        for (int i = 0; i < milliseconds / 5 && !done(); ++i)
        {
            wxTheApp->Yield(true);
            runPosted();
            wxMilliSleep(5);
        }
    };
    pumpFor(20000, [&bursts] { return bursts >= 5; });
    ASSERT_GE(bursts, 5);
    // Gives the link time to be waiting on the silent unit when the abort comes.
    pumpFor(300, [] { return false; });
    ASSERT_NE(handler->currentProgressDialog(), nullptr);
    // Calls the dialog's own abort method in place of a click on its button. The unit stays
    // silent, so the handler has to become idle without another reply.
    handler->currentProgressDialog()->aborted();
    for (int i = 0; i < 12 && handler->busy(); ++i)
        waitIdle();
    EXPECT_FALSE(handler->busy());
    EXPECT_FALSE(isTitled(answers.seen, L"Save Log")) << seenText(answers.seen);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(fakeFrame->opened.empty());
    // Covers a partly received log as well, since every file in the temp folder counts.
    EXPECT_EQ(leftoverFiles(), 0u);
}

} // namespace
