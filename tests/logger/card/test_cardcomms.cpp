// The card loggers over card folders written by make_legacy.py from the byte layouts: the RK2's
// drive files and the RK99/RK97 card file.
#include "logger_rk2comms.h"
#include "logger_rk99comms.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"
#include "export_fixtures.h"
#include "log_protectedsession.h"
#include "scratch_folder.h"
#include "vmf_file.h"

#include "ulvo_exception.h"
#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

namespace
{

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

ulvo::String text(const std::string& s)
{
    return ulvo::fromUtf8(s.c_str());
}

struct Outcome
{
    int code = -1;
    std::string status;
    std::vector<std::string> logs;

    bool logged(const std::string& line) const
    {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
};

std::vector<std::uint16_t> sourceWords(const ryn::vmf::File& file, const wchar_t* name)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
    {
        const ryn::vmf::SourcePtr& source = file.sourceAt(i);
        if (source->info->name != name)
            continue;
        Bytes bytes(source->length);
        source->readBytes(nullptr, 0, bytes.data(), bytes.size());
        for (std::size_t b = 0; b + 1 < bytes.size(); b += 2)
            words.push_back(static_cast<std::uint16_t>(bytes[b] | bytes[b + 1] << 8));
    }
    return words;
}

std::vector<std::uint16_t> counting(std::uint16_t first, std::size_t count)
{
    std::vector<std::uint16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint16_t>(first + i);
    return out;
}

class CardCommsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    template<class Link>
    void bind(Link& link)
    {
        link.messageSignal.connect([this](const ulvo::String& status, ulvo::logging::Level)
                                   { outcome.status = ulvo::toUtf8(status); });
        link.logSignal.connect([this](const ulvo::String& line, ulvo::logging::Level)
                               { outcome.logs.push_back(ulvo::toUtf8(line)); });
        link.resultSignal.connect([this](const ryn::LoggerResult& result) { outcome.code = result.code(); });
    }

    template<class Link>
    const Outcome& run(Link& link, const std::function<bool(Link&)>& request, bool stopAtOnce = false)
    {
        outcome = Outcome();
        EXPECT_TRUE(request(link));
        link.start();
        if (stopAtOnce)
            link.requestStop();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        return outcome;
    }

    // A setup document of one logger type with `channels` sources, saved where the test says.
    std::string setupFile(std::uint16_t loggerType, int channels, std::uint8_t slowRate = 0xFF) const
    {
        ryn::ProtectedSession session;
        session.create();
        BL5_Item logger = exportfixtures::append(session.root(), loggerType);
        for (int i = 0; i < channels; ++i)
        {
            BL5_Item item = exportfixtures::append(logger, 100);
            exportfixtures::setText(item, 1002, "c" + std::to_string(i));
            exportfixtures::set<std::uint16_t>(item, 1051, 0);
            BL5_Item rate = exportfixtures::append(logger, 133);
            exportfixtures::setText(rate, 1002, "c" + std::to_string(i));
            exportfixtures::set<std::uint8_t>(rate, 1050, i == 1 && slowRate != 0xFF ? slowRate : 0);
        }
        const std::string path = out.path().string() + "/setup" + std::to_string(loggerType) + "_" +
                                 std::to_string(channels) + ".vmf";
        EXPECT_EQ(session.savePath(text(path)), 0);
        return path;
    }

    std::string outPath(const std::string& name) const { return out.path().string() + "/" + name; }

    ulvo::testing::FixtureFolder card;
    ulvo::testing::ScratchFolder out;
    Outcome outcome;
};

using Rk2 = ryn::RK2Comms;
using Rk99 = ryn::RK99Comms;

TEST_F(CardCommsTest, Rk2LogAndSetupReadBackAndTheClockIsSet)
{
    ASSERT_TRUE(card.generate("rk2", {}, "make_legacy.py"));
    Rk2 link;
    bind(link);
    link.setDrive(text(card.path("")));
    EXPECT_EQ(link.loggerType(), 28);
    run<Rk2>(link, [this](Rk2& l) { return l.downloadLog(text(outPath("log.vmf")), 0, {}); });
    ASSERT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(text(outPath("log.vmf")))) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(sourceWords(file, L"Oil"), counting(1000, 375));
    EXPECT_EQ(sourceWords(file, L"Fuel"), counting(2000, 375));

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const Bytes clock = card.bytes("rk2_time.bin");
    ASSERT_EQ(clock.size(), 6u);
    EXPECT_EQ(clock[0], local.tm_year - 100);
    EXPECT_EQ(clock[1], local.tm_mon + 1);

    run<Rk2>(link, [this](Rk2& l) { return l.downloadSetup(text(outPath("setup.vmf"))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    EXPECT_TRUE(fs::exists(outPath("setup.vmf")));

    // The same files copied off the card under the raw names.
    for (const auto& [from, to] :
         {std::pair{"rk2_info.txt", "info.txt"}, {"rk2_kvtp.bin", "setup.bin"}, {"rk2_logf.bin", "log.bin"}})
        fs::copy_file(card.path(from), outPath(to));
    outcome = {};
    link.processRawLog(text(out.path().string()), text(outPath("raw.vmf")));
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
    ryn::vmf::File raw;
    ASSERT_TRUE(raw.open(text(outPath("raw.vmf"))));
    EXPECT_EQ(sourceWords(raw, L"Oil"), counting(1000, 375));
}

TEST_F(CardCommsTest, Rk2EraseFindsTheLogGoneOrFails)
{
    ASSERT_TRUE(card.generate("rk2", {}, "make_legacy.py"));
    Rk2 link;
    bind(link);
    link.setDrive(text(card.path("")));
    // Drives differ in case rules: the card's names are found in any case.
    fs::rename(card.path("rk2_logf.bin"), card.path("RK2_LOGF.BIN"));
    run<Rk2>(link, [](Rk2& l) { return l.eraseLog(); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
    EXPECT_FALSE(fs::exists(card.path("RK2_LOGF.BIN")));

    run<Rk2>(link, [](Rk2& l) { return l.eraseLog(); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
    EXPECT_TRUE(outcome.logged("Log file already erased."));

    // A log that cannot be deleted, nor read back.
    fs::create_directory(card.path("rk2_logf.bin"));
    card.write("rk2_logf.bin/inside", {1});
    run<Rk2>(link, [](Rk2& l) { return l.eraseLog(); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Failed to erase log (command failed)."));
    EXPECT_TRUE(outcome.logged("Failed to check that log was erased (opening file failed)."));
    EXPECT_EQ(outcome.status, "Operation failed.");

    fs::remove(card.path("rk2_info.txt"));
    run<Rk2>(link, [](Rk2& l) { return l.eraseLog(); });
    EXPECT_TRUE(outcome.logged("RK2 info file does not exist."));
}

TEST_F(CardCommsTest, Rk2SetupIsWrittenOnlyAfterAnEraseAndAWriterThatSucceeded)
{
    ASSERT_TRUE(card.generate("rk2", {}, "make_legacy.py"));
    const Bytes oldSetup = card.bytes("rk2_kvtp.bin");
    Rk2 link;
    bind(link);
    link.setDrive(text(card.path("")));

    run<Rk2>(link, [this](Rk2& l) { return l.uploadSetup(text(setupFile(28, 260))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Too many channels for this logger: 260"));
    EXPECT_TRUE(outcome.logged("An error occurred generating the setup."));
    EXPECT_EQ(card.bytes("rk2_kvtp.bin"), oldSetup);

    fs::create_directory(card.path("rk2_logf.bin.d"));
    fs::remove(card.path("rk2_logf.bin"));
    fs::rename(card.path("rk2_logf.bin.d"), card.path("rk2_logf.bin"));
    card.write("rk2_logf.bin/inside", {1});
    run<Rk2>(link, [this](Rk2& l) { return l.uploadSetup(text(setupFile(28, 2))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_FALSE(outcome.logged("Writing setup..."));
    EXPECT_EQ(card.bytes("rk2_kvtp.bin"), oldSetup);

    fs::remove_all(card.path("rk2_logf.bin"));
    run<Rk2>(link, [this](Rk2& l) { return l.uploadSetup(text(setupFile(28, 2, 9))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    EXPECT_TRUE(
        outcome.logged("Setup contains rates slower than 100 times slower than the fastest rate. Such "
                       "rates have been converted to 100 times slower than the fastest rate in the "
                       "programmed setup."));
    EXPECT_NE(card.bytes("rk2_kvtp.bin"), oldSetup);
}

TEST_F(CardCommsTest, Rk2FirmwareNeedsTheBootLoaderText)
{
    ASSERT_TRUE(card.generate("rk2", {}, "make_legacy.py"));
    const std::string firmware = out.write("firm.bin", "new firmware");
    Rk2 link;
    bind(link);
    link.setDrive(text(card.path("")));
    struct Case
    {
        std::string info;
        int code;
    };
    for (const Case& c :
         std::vector<Case>{{"RK2 BOOT LOADER v1.2\n", 0}, {"rk2 boo", 3}, {"RK2 logger\n", 3}})
    {
        SCOPED_TRACE(c.info);
        fs::remove(card.path("rk2_firm.bin"));
        card.write("rk2_info.txt", Bytes(c.info.begin(), c.info.end()));
        run<Rk2>(link, [&](Rk2& l) { return l.uploadFirmware(text(firmware)); });
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(fs::exists(card.path("rk2_firm.bin")), c.code == 0);
        EXPECT_EQ(
            outcome.logged("RK2 is not in bootloader mode - cannot upload firmware.\nReconnect the RK2 to "
                           "the USB port without external power."),
            c.code != 0);
    }
}

TEST_F(CardCommsTest, Rk2RefusesToStartOrToMakeAMissingDrive)
{
    Rk2 link;
    bind(link);
    EXPECT_THROW(link.start(), ulvo::Exception);
    const std::string gone = out.path().string() + "/gone";
    link.setDrive(text(gone));
    try
    {
        link.start();
        FAIL();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "RK2 command not initialized.");
    }
    run<Rk2>(link, [](Rk2& l) { return l.eraseLog(); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(CardCommsTest, Rk99SetDrivePicksTheCardFile)
{
    struct Case
    {
        std::vector<std::string> files;
        std::string chosen;
    };
    const std::vector<Case> cases{{{"RK97Log.vmf"}, "RK97Log.vmf"},
                                  {{"RK97Log.vmf", "RK99Log.vmf"}, "RK99Log.vmf"},
                                  {{"rk99log.VMF"}, "rk99log.VMF"},
                                  {{}, "RK99Log.vmf"}};
    for (const Case& c : cases)
    {
        ulvo::testing::ScratchFolder root;
        for (const std::string& name : c.files)
            root.write(name, "x");
        Rk99 link(16);
        link.setDrive(text(root.path().string()));
        EXPECT_EQ(ulvo::toUtf8(link.cardFile()), root.path().string() + "/" + c.chosen);
        EXPECT_EQ(ulvo::toUtf8(link.cardRoot()), root.path().string());
    }
    Rk99 link(16);
    const std::string later = out.path().string() + "/NEW.VMF";
    link.setDrive(text(later));
    EXPECT_EQ(ulvo::toUtf8(link.cardFile()), later);
    EXPECT_EQ(ulvo::toUtf8(link.cardRoot()), out.path().string());
}

TEST_F(CardCommsTest, Rk99CardReadsBackAndTakesASetup)
{
    ASSERT_TRUE(card.generate("rk99", {}, "make_legacy.py"));
    fs::rename(card.path("card.img"), card.path("RK99Log.vmf"));
    Rk99 link(16);
    bind(link);
    link.setDrive(text(card.path("")));
    run<Rk99>(link, [this](Rk99& l) { return l.downloadLog(text(outPath("log.vmf")), 0, {}); });
    ASSERT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(text(outPath("log.vmf"))));
    EXPECT_EQ(file.runTimeMs(), 600u);
    EXPECT_EQ(sourceWords(file, L"W1"),
              (std::vector<std::uint16_t>{0x0310, 0x0410, 0x0510, 0x0010, 0x0110, 0x0210}));

    // Stopped at once: a read that went on to the end is aborted, one that failed is failed.
    run<Rk99>(
        link, [this](Rk99& l) { return l.downloadLog(text(outPath("stopped.vmf")), 0, {}); }, true);
    EXPECT_EQ(outcome.status, "Operation aborted.");
    EXPECT_FALSE(fs::exists(outPath("stopped.vmf")));

    run<Rk99>(link, [this](Rk99& l) { return l.uploadSetup(text(setupFile(25, 2))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("An error occurred generating the setup."));

    run<Rk99>(link, [this](Rk99& l) { return l.uploadSetup(text(setupFile(16, 3, 9))); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    EXPECT_TRUE(
        outcome.logged("Setup contains rates slower than 100 times slower than the fastest rate. Such "
                       "rates have been converted to 100 times slower than the fastest rate in the "
                       "programmed setup."));
    EXPECT_TRUE(outcome.logged("Written setup successfully."));
    EXPECT_EQ(std::count_if(outcome.logs.begin(), outcome.logs.end(),
                            [](const std::string& line) { return line.rfind("RK99 Checksum: ", 0) == 0; }),
              1);

    fs::remove(card.path("RK99Log.vmf"));
    run<Rk99>(
        link, [this](Rk99& l) { return l.downloadLog(text(outPath("none.vmf")), 0, {}); }, true);
    EXPECT_EQ(outcome.status, "Operation failed.");
    run<Rk99>(link, [this](Rk99& l) { return l.uploadSetup(text(setupFile(16, 3))); });
    EXPECT_TRUE(outcome.logged("Card is not correctly formatted for RK99."));
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
}

} // namespace
