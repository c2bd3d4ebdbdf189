// The RK1 link against the simulated logger on a pseudo-terminal, and against a fake FTDI chip for
// the USB product ids.
#include "rk1_fixture.h"

#include "logger_porterrortext.h"

#include "export_fixtures.h"
#include "fake_ftdi.h"
#include "log_protectedsession.h"
#include "vmf_file.h"

#include "ulvo_exception.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{

using rk1test::Rk1Test;
using Bytes = std::vector<std::uint8_t>;
using Comms = ryn::RK1Comms;

Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
    return bytes;
}

std::vector<std::filesystem::path> rawFolders(const std::string& dataDir)
{
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path raw = std::filesystem::path(dataDir) / "raw";
    if (std::filesystem::exists(raw))
        for (const auto& entry : std::filesystem::directory_iterator(raw))
            folders.push_back(entry.path());
    return folders;
}

bool downloadTo(Comms& c, const ulvo::String& destination, int erase)
{
    return c.downloadLog(destination, erase, {});
}

class Rk1CommsTest : public Rk1Test
{
protected:
    // A setup the processor refuses, so that the downloaded files end as raw files.
    void spoilSetup() const { memory.write("rk1_setup.bin", {1, 2, 3}); }
};

TEST_F(Rk1CommsTest, DownloadLengthsArriveWholeInBlocksAndARemainder)
{
    struct Case
    {
        std::size_t length;
        int code;
        std::string line;
    };
    const std::vector<Case> cases{
        {0, ryn::LoggerResult::NothingToDownload, "No Log file to download."},
        {1000, ryn::LoggerResult::Failed, "Received Log File: 1 block."},
        {57344, ryn::LoggerResult::Failed, "Received Log File: 1 block."},
        {57345, ryn::LoggerResult::Failed, "Received Log File: 1 block."},
        {120000, ryn::LoggerResult::Failed, "Received Log File: 2 blocks."},
    };
    spoilSetup();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::filesystem::remove_all(dataDir);
        startSim({"--data-size", std::to_string(c.length)});
        run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); });
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_TRUE(outcome.logged(c.line));
        EXPECT_FALSE(outExists("log.vmf"));
        EXPECT_EQ(device->transferSizes, std::make_pair(65536u, 32768u));
        const auto kept = rawFolders(dataDir);
        if (c.length == 0)
            EXPECT_TRUE(kept.empty());
        else
        {
            ASSERT_EQ(kept.size(), 1u);
            std::ifstream in(kept[0] / "rk1_data.bin", std::ios::binary);
            EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), pattern(c.length));
            EXPECT_TRUE(outcome.count("Raw files kept in ") == 1);
        }
        comms.reset();
        stopSim();
    }
}

TEST_F(Rk1CommsTest, ShortBlocksAreRequestedAgainUpToALimit)
{
    spoilSetup();
    startSim({"--data-size", "1000", "--short", "1:2"});
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); });
    EXPECT_TRUE(outcome.logged("Requesting Resend 2"));
    EXPECT_TRUE(outcome.logged("Received Log File: 1 block."));
    comms.reset();
    stopSim();
    std::filesystem::remove_all(dataDir);

    startSim({"--data-size", "1000", "--short", "1:17"});
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Requesting Resend 16"));
    EXPECT_FALSE(outcome.logged("Requesting Resend 17"));
    EXPECT_TRUE(outcome.logged("Too many resends of block 1."));
    EXPECT_EQ(traceEnding({0x30}).back(), 0x30);
    EXPECT_FALSE(outExists("log.vmf"));
    EXPECT_TRUE(rawFolders(dataDir).empty());
}

TEST_F(Rk1CommsTest, UnplugStopAndOversizeEndTheDownloadWithNothingWritten)
{
    startSim({"--data-size", "120000", "--unplug", "1"});
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Fatal USB error downloading Log.  Unplug the RK1, reconnect and attempt to "
                               "download the log again."));
    EXPECT_FALSE(outExists("log.vmf"));
    comms.reset();
    stopSim();

    // The real read time-out: the stop must end the wait, not the time-out.
    startSim({"--data-size", "120000", "--stall", "1"}, 4, 6000);
    const auto started = std::chrono::steady_clock::now();
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); },
        [this]
        {
            ulvo::testing::runEventLoopUntil(
                [this] { return outcome.status.find("Block 1 of 2") != std::string::npos; });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            comms->requestStop();
        });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Aborted);
    EXPECT_EQ(outcome.status, "Operation aborted.");
    const auto sent = trace();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x30), 0);
    EXPECT_FALSE(outExists("log.vmf"));
    comms.reset();
    stopSim();

    startSim({"--data-size", "2000"});
    comms->setMaxDownloadBytes(1000);
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 0); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Download length 2000 is too large."));
    EXPECT_EQ(traceEnding({0x30}).back(), 0x30);
}

TEST_F(Rk1CommsTest, FirmwareGoesInZeroPaddedBlocksToWhicheverCodeRuns)
{
    struct Case
    {
        std::size_t length;
        std::vector<std::string> options;
    };
    for (const Case& c : std::vector<Case>{{10, {"--boot"}}, {128, {"--early-accept"}}, {130, {}}})
    {
        SCOPED_TRACE(c.length);
        const Bytes firmware(c.length, 0x41);
        const std::string path = out.path().string() + "/firmware.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(firmware.data()), firmware.size());
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--upload", out.path().string() + "/uploaded.bin"});
        startSim(options);
        run([&](Comms& l) { return l.uploadFirmware(ulvo::fromUtf8(path.c_str())); });
        EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
        EXPECT_TRUE(outcome.logged("Programmed OK"));
        EXPECT_EQ(device->readTimeouts.back(), 5000u);
        std::ifstream in(out.path() / "uploaded.bin", std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), firmware);
        const auto sent = trace();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x09), 0);
        // Name request, header with the length low byte first, go-on, then whole blocks.
        const std::size_t blocks = (c.length + 63) / 64;
        ASSERT_EQ(sent.size(), 1 + 5 + 1 + blocks * 64);
        EXPECT_EQ(sent[1], 0x08);
        EXPECT_EQ(sent[2], static_cast<int>(c.length & 0xFF));
        EXPECT_EQ(sent.back(), c.length % 64 ? 0 : 0x41);
        comms.reset();
        stopSim();
    }
}

TEST_F(Rk1CommsTest, TheBootLoaderIsLeftBeforeEveryCommandButFirmware)
{
    startSim({"--boot"});
    run([](Comms& l) { return l.eraseLog(); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
    EXPECT_TRUE(outcome.logged("Log Erased OK"));
    EXPECT_EQ(traceEnding({0x07, 0x09, 0x07, 0x06, 0x10}), (std::vector<int>{0x07, 0x09, 0x07, 0x06, 0x10}));
    EXPECT_EQ(std::filesystem::file_size(memory.path("rk1_data.bin")), 0u);
    comms.reset();
    stopSim();

    startSim({"--boot"});
    run([](Comms& l) { return l.setSerialNumber(0x10203); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Success);
    EXPECT_TRUE(outcome.logged("Serial number programmed to 515"));
    EXPECT_EQ(comms->deviceSerialNumber(), 0x0203);
    EXPECT_EQ(traceEnding({0x07, 0x09, 0x07, 0x01, 0x02, 0x03, 0x10}),
              (std::vector<int>{0x07, 0x09, 0x07, 0x01, 0x02, 0x03, 0x10}));
    comms.reset();
    stopSim();

    startSim({"--boot"});
    run([](Comms& l) { return l.testConnection(); });
    EXPECT_EQ(outcome.status, "Operation succeeded.");
    EXPECT_EQ(comms->deviceName(), "RK1 BL  ");
    EXPECT_EQ(comms->firmwareVersion(), "1.23a");
    EXPECT_EQ(comms->deviceSerialNumber(), 0x1234);
    EXPECT_EQ(traceEnding({0x07}), (std::vector<int>{0x07}));
}

TEST_F(Rk1CommsTest, AFailedProcessingKeepsTheRawFilesAndTheLoggerUnerased)
{
    spoilSetup();
    const Bytes data = memory.bytes("rk1_data.bin");
    startSim();
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 1); });
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_EQ(memory.bytes("rk1_data.bin"), data);
    const auto sent = trace();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x06), 0);
    const auto kept = rawFolders(dataDir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("rk1-", 0), 0u);
    for (const char* name : {"rk1_setup.bin", "rk1_beacons.bin", "rk1_data.bin"})
    {
        std::ifstream in(kept[0] / name, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), memory.bytes(name)) << name;
    }

    // Raw files the processor refuses give a failed result, and no log.
    outcome = {};
    comms->processRawLog(ulvo::fromUtf8(kept[0].string().c_str()), outPath("raw.vmf"));
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
    EXPECT_EQ(outcome.code, ryn::LoggerResult::Failed);
    EXPECT_FALSE(outExists("raw.vmf"));
}

TEST_F(Rk1CommsTest, ADownloadedLogReadsBackAsTheLoggerRecordedItAndTheLoggerIsErased)
{
    startSim();
    run([this](Comms& l) { return downloadTo(l, outPath("log.vmf"), 1); });
    ASSERT_EQ(outcome.code, ryn::LoggerResult::Success) << outcome.status;
    EXPECT_TRUE(outcome.logged("Log Erased OK"));
    EXPECT_EQ(std::filesystem::file_size(memory.path("rk1_data.bin")), 0u);
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(outPath("log.vmf"))) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 800u);
    const auto words = [&file](const wchar_t* name)
    {
        std::vector<std::uint16_t> values;
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            if (source->info->name != name)
                continue;
            Bytes bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            for (std::size_t b = 0; b + 1 < bytes.size(); b += 2)
                values.push_back(static_cast<std::uint16_t>(bytes[b] | bytes[b + 1] << 8));
        }
        return values;
    };
    // The looped memory: run 2 (frames 4 and 5) comes before run 3 (frames 1 to 3).
    EXPECT_EQ(words(L"S0"), (std::vector<std::uint16_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(words(L"S1"), (std::vector<std::uint16_t>{104, 105, 101, 102, 103}));
}

TEST_F(Rk1CommsTest, SetupsGoWithTheirCrcWhichTheLoggerChecks)
{
    // An RK1 setup document; `slowRate` on the second channel makes the writer narrow it.
    const auto setupFile = [this](std::uint8_t slowRate)
    {
        ryn::ProtectedSession session;
        session.create();
        BL5_Item logger = exportfixtures::append(session.root(), 25);
        for (int i = 0; i < 2; ++i)
        {
            const std::string name = "c" + std::to_string(i);
            BL5_Item item = exportfixtures::append(logger, 100);
            exportfixtures::setText(item, 1002, name);
            exportfixtures::set<std::uint16_t>(item, 1051, 0);
            BL5_Item rate = exportfixtures::append(logger, 133);
            exportfixtures::setText(rate, 1002, name);
            exportfixtures::set<std::uint8_t>(rate, 1050, i == 1 ? slowRate : 0);
        }
        const std::string path = out.path().string() + "/setup.vmf";
        EXPECT_EQ(session.savePath(ulvo::fromUtf8(path.c_str())), 0);
        return ulvo::fromUtf8(path.c_str());
    };
    const std::string narrowed =
        "Setup contains rates slower than 100 times slower than the fastest rate. Such "
        "rates have been converted to 100 times slower than the fastest rate in the "
        "programmed setup.";
    struct Case
    {
        std::vector<std::string> options;
        std::uint8_t rate;
        int code;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{{"--boot"}, 0, 0, "Programmed OK"},
                                           {{}, 9, 0, narrowed},
                                           {{"--corrupt-crc"}, 0, 3, "Error sending file: CRC Failure"}})
    {
        SCOPED_TRACE(c.line);
        startSim(c.options);
        run([&](Comms& l) { return l.uploadSetup(setupFile(c.rate)); });
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_TRUE(outcome.logged(c.line));
        EXPECT_TRUE(outcome.logged("Calculating CRC."));
        const auto sent = trace();
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[1], c.options == std::vector<std::string>{"--boot"} ? 0x09 : 0x02);
        comms.reset();
        stopSim();
    }
}

TEST_F(Rk1CommsTest, StartNeedsADeviceAndARequest)
{
    Comms link;
    EXPECT_THROW(link.start(), ulvo::Exception);
    link.setDevice(0);
    try
    {
        link.start();
        FAIL();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Cannot start RK1 comms - command not initialized.");
    }
}

TEST(Rk1PortErrorText, NamesEachSetBitInOrderWithItsBlank)
{
    using ulvo::CommsError;
    EXPECT_EQ(ulvo::toUtf8(ryn::portErrorText(CommsError::Timeout | CommsError::PartialRead)),
              "Timeout PartialRead ");
    EXPECT_EQ(ulvo::toUtf8(ryn::portErrorText(CommsError::PartialRead | CommsError::RxOver)),
              "RxOver PartialRead ");
    EXPECT_EQ(ulvo::toUtf8(ryn::portErrorText(ulvo::CommsErrors::fromBits(0x20))), "");
    EXPECT_EQ(ulvo::toUtf8(ryn::portErrorText(CommsError::Mode | CommsError::IO)), "IO Mode ");
}

// The logger behind a fake FTDI chip: it answers the name request and nothing else.
class Rk1ProductIds : public ulvo::testing::ConsoleAppTest
{
};

TEST_F(Rk1ProductIds, TheProductIdNamesTheModel)
{
    struct Case
    {
        std::uint16_t product;
        int code;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{4, 0, "Detected RK1"},
                                           {14, 0, "Detected RK1-32"},
                                           {15, 0, "Detected RK1-64"},
                                           {0x0031, 3, "Detected unknown RK1 type (0x0031)."}})
    {
        SCOPED_TRACE(c.line);
        ryn::sim::ScopedFtdiBus bus;
        auto chip = bus->addChip("RK1", "R1");
        chip->eepromIds = std::make_pair(std::uint16_t(0x0403), c.product);
        std::atomic<bool> answering{true};
        std::thread logger(
            [&]
            {
                while (answering)
                {
                    const Bytes written = chip->takeWritten();
                    if (std::find(written.begin(), written.end(), 0x07) != written.end())
                        chip->feed({0x07, 'R', 'K', '1', ' ', ' ', ' ', ' ', ' ', '2', '.', '0', '0', 'b',
                                    0x00, 0x2A});
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        rk1test::Outcome outcome;
        Comms link;
        link.logSignal.connect([&](const ulvo::String& line, ulvo::logging::Level)
                               { outcome.logs.push_back(ulvo::toUtf8(line)); });
        link.resultSignal.connect([&](const ryn::LoggerResult& result) { outcome.code = result.code(); });
        link.setDevice(0);
        link.testConnection();
        link.start();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return outcome.code >= 0; }));
        answering = false;
        logger.join();
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_TRUE(outcome.logged(c.line));
        EXPECT_EQ(chip->baudRate, 38400u);
        EXPECT_EQ(link.deviceSerialNumber(), 42);
    }
}

} // namespace
