// The display logger link against the simulated logger: command packets, replies, the log memory
// page by page with its ECC, uploads in blocks, erase and the raw copies.
#include "display_fixture.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_tempfile.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>

namespace
{

using namespace displaytest;
using ryn::LoggerComms;

class DisplayLinkTest : public DisplayTest
{
protected:
    // Tests use this to show that a link removes its work files from the temporary folder on
    // success and on failure alike.
    std::vector<std::string> leftoverWorkFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ulvo::toUtf8(ulvo::fs::tempPath())))
        {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test.
            if (name.rfind("px10_", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    template<class Link>
    const Outcome& download(Link& link, const LoggerComms::RunNumbers& runs, int erase = 0)
    {
        // An empty run list asks for the whole memory. Any erase value other than the default 0
        // used here is the wish to clear the memory afterwards.
        return run<Link>(link, [&](Link& l) { return l.downloadLog(text(output("out.vmf")), erase, runs); });
    }

    // A display logger whose information, setup and memory the named fixtures answer.
    void serveDisplay(const std::string& memory, const std::string& setup = "setup_300.bin")
    {
        // The order matters: the link reads the answers in the order of its commands, information
        // first, then setup, then memory.
        serve("info_display.bin");
        serve(setup);
        serve(memory);
    }
};

TEST_F(DisplayLinkTest, StartWithoutDeviceThrowsTheModelsText)
{
    ryn::PX10Comms px10;
    ryn::DispLoggerComms other;
    // Recording a request works without a device. With one pending, the exception below can only
    // be about the missing device.
    ASSERT_TRUE(px10.eraseLog());
    ASSERT_TRUE(other.eraseLog());
    try
    {
        px10.start();
        // Reached if start() does not throw; FAIL() then ends the test.
        FAIL();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Cannot start PX10 comms - device not selected.");
    }
    try
    {
        other.start();
        FAIL();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Cannot start DispLogger comms - device not selected.");
    }
}

TEST_F(DisplayLinkTest, RequestsAndCapabilitiesOfBothModels)
{
    ryn::PX10Comms px10;
    ryn::DispLoggerComms other;
    EXPECT_TRUE(px10.supportsEraseLog() && px10.supportsUploadSetup() && px10.supportsFirmwareUpload());
    EXPECT_TRUE(other.supportsEraseLog());
    EXPECT_FALSE(other.supportsUploadSetup());
    EXPECT_FALSE(other.supportsFirmwareUpload());
    // Both links are cast to their common base because the elements of a braced list must share
    // one type.
    for (ryn::DisplayLoggerLink* link :
         {static_cast<ryn::DisplayLoggerLink*>(&px10), static_cast<ryn::DisplayLoggerLink*>(&other)})
    {
        // A request is accepted even where the capability says no, as with the second link's
        // uploads; callers have to ask the supports functions themselves.
        EXPECT_TRUE(link->uploadSetup(L"x"));
        EXPECT_TRUE(link->uploadFirmware(L"x"));
        // False means that the link does not take this request at all.
        EXPECT_FALSE(link->setSerialNumber(1));
        EXPECT_FALSE(link->downloadSetup(L"x"));
        EXPECT_FALSE(link->testConnection());
        EXPECT_EQ(link->loggerType(), 23);
    }
}

TEST_F(DisplayLinkTest, DeviceThatCannotBeOpenedFails)
{
    device->refuseOpen = true;
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    const Outcome& result = run<ryn::PX10Comms>(link, [](auto& l) { return l.eraseLog(); });
    // Code 3 is the result of a failed operation throughout these tests.
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.logged("Failed to open device."));
    EXPECT_TRUE(device->writes.empty());
}

TEST_F(DisplayLinkTest, OpensConfigurationOneAndSendsEraseToEndpointOne)
{
    ryn::DispLoggerComms link;
    link.setDevice(device->record.location, 30);
    bind(link);
    const Outcome& result = run<ryn::DispLoggerComms>(link, [](auto& l) { return l.eraseLog(); });
    EXPECT_EQ(result.code, 0);
    // The link sets configuration 0 before it sets 1, and the device sees both.
    EXPECT_EQ(device->configurations, (std::vector<int>{0, 1}));
    // Command 11 erases the memory and carries no parameter.
    EXPECT_EQ(packets(), std::vector<Bytes>{packet(11)});
    EXPECT_TRUE(result.logged("Erasing all logged data..."));
    EXPECT_EQ(result.statuses.back(), "Operation succeeded.");
    // The device must be released again, however often the operation opened it.
    EXPECT_EQ(device->closes, device->opens);

    // The same link runs again with the device refusing writes; an erase that could not be sent is
    // a failure.
    device->bulkWriteResult = -1;
    EXPECT_EQ(run<ryn::DispLoggerComms>(link, [](auto& l) { return l.eraseLog(); }).code, 3);
}

TEST_F(DisplayLinkTest, RunListRecordsBecomeRunsInReplyOrder)
{
    testsupport::ScopedEnvironment zone;
    // This zone is five hours behind UTC all year, with no summer time, so the expected hours are
    // fixed.
    zone.set("TZ", "EST5");
    ::tzset();
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    serve("runlist.bin");
    const Outcome& result = run<ryn::PX10Comms>(link, [](auto& l) { return l.readLogRunList(); });
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(packets(), std::vector<Bytes>{packet(9)});
    // The number of a run is its place in the reply, counted from 0.
    const ryn::LogRunList list = link.logRunList();
    ASSERT_EQ(list.runs.size(), 3u);
    const ryn::LogRunItem& first = list.runs[0];
    EXPECT_EQ(first.number, 0);
    // Local 08:09:10 five hours behind UTC.
    EXPECT_EQ(first.start.wYear, 2025);
    EXPECT_EQ(first.start.wDay, 7);
    EXPECT_EQ(first.start.wHour, 13);
    EXPECT_EQ(first.start.wSecond, 10);
    // Lengths are in nanoseconds: this run lasts one minute and the third one an hour.
    EXPECT_EQ(first.length.count(), 60'000'000'000);
    EXPECT_EQ(first.lapBeacons, 2);
    // A run without a usable start time stays in the list and keeps its number, so the runs behind
    // it do not shift.
    EXPECT_TRUE(ryn::isUnknownStart(list.runs[1].start));
    EXPECT_EQ(list.runs[1].number, 1);
    EXPECT_EQ(list.runs[2].start.wYear, 2027);
    // 04 h UTC is 23 h of the day before in local time, so the conversion has to carry into the
    // date.
    EXPECT_EQ(list.runs[2].start.wHour, 4);
    // The largest 16-bit value must come through unsigned.
    EXPECT_EQ(list.runs[2].lapBeacons, 65535);
    EXPECT_EQ(list.runs[2].length.count(), 3600'000'000'000);
    for (const ryn::LogRunItem& item : list.runs)
        EXPECT_TRUE(item.download && item.dataStart == 0 && item.dataEnd == 0);
    zone.unset("TZ");
    ::tzset();
}

TEST_F(DisplayLinkTest, RunListCutShortIsNotStored)
{
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    // The reply announces two runs, but the 12 bytes that follow are one record. The list must
    // stay empty rather than keep the run that did arrive.
    device->bulkReads.push_back({{2, 0}});
    device->bulkReads.push_back({std::vector<std::uint8_t>(12, 1)});
    EXPECT_EQ(run<ryn::PX10Comms>(link, [](auto& l) { return l.readLogRunList(); }).code, 3);
    EXPECT_TRUE(link.logRunList().runs.empty());
}

TEST_F(DisplayLinkTest, FirmwareGoesInBlocksOf1024BehindItsNamedPacket)
{
    const std::string firmware = sandbox.root().write("dash-1.02.bin", std::string(2500, 'f'));
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    const Outcome& result =
        run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadFirmware(text(firmware)); });
    ASSERT_EQ(result.code, 0);
    // The packet carries the size 2500 in bytes 16 to 19, and the name and version are laid over
    // bytes 1 to 13.
    Bytes header = packet(1, 2500);
    const std::string fields = "dash    1.02 ";
    std::copy(fields.begin(), fields.end(), header.begin() + 1);
    // 2500 bytes make two full blocks of 1024 and a last one of 452; the block is not padded.
    EXPECT_EQ(writeSizes(), (std::vector<std::size_t>{20, 1024, 1024, 452}));
    EXPECT_EQ(device->writes[0].second, header);
    EXPECT_TRUE(result.logged("Uploading firmware..."));
    EXPECT_TRUE(result.logged("Upload succeeded."));
    EXPECT_EQ(result.progress.back(), 1.0);
    // Status texts coalesce on their way to the GUI thread: those that arrive count up.
    std::string last = "Sending block 0 of 3";
    for (const std::string& status : result.statuses)
    {
        if (status == "Operation succeeded.")
            continue;
        // The block number is the single digit at position 14, so comparing the texts compares the
        // numbers. This holds for fewer than ten blocks.
        EXPECT_TRUE(status > last && status.size() == last.size() &&
                    status.substr(0, 14) == last.substr(0, 14) && status.substr(15) == " of 3")
            << status;
        last = status;
    }
    EXPECT_EQ(result.statuses.back(), "Operation succeeded.");
}

TEST_F(DisplayLinkTest, FirmwareUploadFailures)
{
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    // The name has a proper version part, so the failure comes from the missing file and not from
    // its name.
    const std::string missing = output("none-1.0.bin");
    const Outcome& absent =
        run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadFirmware(text(missing)); });
    EXPECT_EQ(absent.code, 3);
    EXPECT_TRUE(absent.logged("Firmware file not found: '" + missing + "'"));
    // The file is looked for before anything goes to the device.
    EXPECT_TRUE(device->writes.empty());

    // Written without content. An empty file is a valid upload: the packet announces size 0, no
    // block follows and the operation succeeds.
    const std::string empty = sandbox.root().write("plain.bin");
    const Outcome& nothing =
        run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadFirmware(text(empty)); });
    EXPECT_EQ(nothing.code, 0);
    EXPECT_TRUE(nothing.logged("Upload succeeded."));
    ASSERT_EQ(device->writes.size(), 1u);
    Bytes header = packet(1, 0);
    const std::string fields = "UNKNOWN -----";
    std::copy(fields.begin(), fields.end(), header.begin() + 1);
    EXPECT_EQ(device->writes[0].second, header);

    device->writes.clear();
    // Now the opening packet itself is refused, which gives the message about initiating rather
    // than one about a block.
    device->bulkWriteResult = -1;
    const std::string firmware = sandbox.root().write("dash-2.bin", "abc");
    const Outcome& refused =
        run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadFirmware(text(firmware)); });
    EXPECT_EQ(refused.code, 3);
    EXPECT_TRUE(refused.logged("Error initiating upload."));
}

TEST_F(DisplayLinkTest, SetupUploadErasesThenSendsTheSetupBinary)
{
    const ulvo::String setup = text(fixturePath("px10_setup_document.bin"));
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    const Outcome& result = run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadSetup(setup); });

    // The reference is built by the same makeSetupBinary() from the same document. The comparison
    // therefore covers the way to the device, not the contents of the binary.
    Brindle5::LegacySession session;
    // The location only points at this string, so it has to live until open() has returned.
    const std::u16string wide = Brindle5::toUtf16(setup);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    ASSERT_EQ(session.open(location), BL5_OK);
    const std::string reference = output("reference.bin");
    ASSERT_EQ(ryn::DisplayLoggerLink::makeSetupBinary(session, text(reference)), 0);
    ASSERT_EQ(result.code, 0);
    const Bytes binary = readBytes(reference);
    const std::vector<Bytes> sent = packets();
    // A closing block of 20 bytes would be counted by packets() as well, hence a lower bound and
    // not an exact number.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], packet(11));
    // Command 2 announces the setup with its full size, after the erase has gone out.
    EXPECT_EQ(sent[1], packet(2, static_cast<std::uint32_t>(binary.size())));
    // Everything behind the two packets, joined in order, must give the binary again.
    Bytes body;
    for (std::size_t i = 2; i < device->writes.size(); ++i)
        body.insert(body.end(), device->writes[i].second.begin(), device->writes[i].second.end());
    EXPECT_EQ(body, binary);
    EXPECT_TRUE(result.logged("Sending setup."));
}

TEST_F(DisplayLinkTest, SetupThatCannotBeSentErasesNothing)
{
    const std::string junk = sandbox.root().write("junk.setup", "not a document");
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    // This file cannot be read as a document, so the upload ends while reading the setup.
    const Outcome& unreadable = run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadSetup(text(junk)); });
    EXPECT_EQ(unreadable.code, 3);
    EXPECT_TRUE(unreadable.logged("Reading setup."));
    // The binary is made before the erase is sent. A setup that fails to build therefore costs the
    // user no logged data.
    EXPECT_TRUE(device->writes.empty());

    // This document opens, but no binary can be made from it, which is the second way to fail
    // before the erase.
    const ulvo::String unscreened = text(fixturePath("setup_without_screen.bin"));
    const Outcome& refused = run<ryn::PX10Comms>(link, [&](auto& l) { return l.uploadSetup(unscreened); });
    EXPECT_EQ(refused.code, 3);
    EXPECT_TRUE(refused.logged("An error occurred generating the setup."));
    EXPECT_TRUE(device->writes.empty());
}

// What one download of all runs on a display logger keeps of each simulated memory.
TEST_F(DisplayLinkTest, PagesOfEachMemoryAsTheHostKeepsThem)
{
    struct Case
    {
        const char* memory;
        int code;
        const char* line;
        const char* expected; // the single run handed to processing; none: no processing
    };
    // Result 0 covers clean and repaired pages, 1 a log kept in spite of a damaged page, 3 a
    // failure and 4 an empty memory. Damage beyond repair is fatal in page 0 but not in page 5.
    // The last memory holds pages of another run, which belong to the result when everything is
    // asked for.
    const Case cases[] = {
        {"run_clean.bin", 0, nullptr, "expect_clean.bin"},
        {"run_flip.bin", 0, "Page 2: recovered single bit corruption.", "expect_flip.bin"},
        {"run_page0.bin", 3, "Page 0 corrupted.", nullptr},
        {"run_page5.bin", 1, "Page 5: multiple bits corrupted, continuing.", "expect_page5.bin"},
        {"run_cut.bin", 3, "Failed to download page 2", nullptr},
        {"run_empty.bin", 4, nullptr, nullptr},
        {"run_other.bin", 0, nullptr, "expect_other_all.bin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.memory);
        // The device outlives each case. Answers left unread by a failed download would otherwise
        // be taken for replies to the next one, and the old packets would be counted again.
        device->writes.clear();
        device->bulkReads.clear();
        // A log from an earlier case would hide that this one wrote none.
        std::filesystem::remove(output("out.vmf"));
        Recording<ryn::DispLoggerComms> link;
        link.setDevice(device->record.location, 30);
        bind(link);
        serveDisplay(c.memory);
        const Outcome& result = download(link, {});
        EXPECT_EQ(result.code, c.code);
        if (c.line)
        {
            EXPECT_TRUE(result.logged(c.line));
        }
        // Command 14 asks for the information, 12 for the setup and 7 for the memory, where 0xFFFF
        // stands for all runs. A failure sends no further packet.
        EXPECT_EQ(packets(), (std::vector<Bytes>{packet(14), packet(12), packet(7, 0xFFFF)}));
        if (c.expected)
        {
            ASSERT_EQ(link.processedRuns.size(), 1u);
            EXPECT_TRUE(link.processedRuns[0] == expected(c.expected));
            EXPECT_TRUE(std::filesystem::exists(output("out.vmf")));
        }
        else
        {
            EXPECT_EQ(link.processings, 0);
            // A failed or empty download must not leave an output file that looks like a log.
            EXPECT_FALSE(std::filesystem::exists(output("out.vmf")));
        }
        for (double value : result.progress)
            EXPECT_TRUE(std::isfinite(value) && value >= 0 && value <= 1) << value;
        EXPECT_TRUE(leftoverWorkFiles().empty());
    }
}

TEST_F(DisplayLinkTest, OneRunEndsAtAPageOfAnotherRun)
{
    Recording<ryn::DispLoggerComms> link;
    link.setDevice(device->record.location, 30);
    bind(link);
    serveDisplay("run_other.bin");
    // The same memory as in the table above, but with run 1 named. The link then stops at the
    // first page of another run, so the expected file differs from the one for all runs.
    ASSERT_EQ(download(link, {1}).code, 0);
    EXPECT_EQ(packets().back(), packet(7, 1));
    ASSERT_EQ(link.processedRuns.size(), 1u);
    EXPECT_TRUE(link.processedRuns[0] == expected("expect_other.bin"));
}

TEST_F(DisplayLinkTest, SetupOfWholePagesIsCutToItsImageAndMarked)
{
    Recording<ryn::DispLoggerComms> link;
    link.setDevice(device->record.location, 30);
    bind(link);
    serveDisplay("run_clean.bin");
    ASSERT_EQ(download(link, {}).code, 0);
    // The setup arrives in whole pages; the length at its start says that 300 bytes of them count.
    ASSERT_EQ(link.processedSetup.size(), 300u);
    // The link writes this mark over the first four bytes, where the length was.
    EXPECT_EQ(std::string(link.processedSetup.begin(), link.processedSetup.begin() + 4), "BRIN");
    EXPECT_EQ(link.processedSetup[4], 0);
    // The fixture counts up from 0 at byte 4, so byte 299 holds 295, which is 39 in one byte.
    EXPECT_EQ(link.processedSetup[299], 39);
}

TEST_F(DisplayLinkTest, SetupLengthBeyondWhatArrivedFails)
{
    Recording<ryn::DispLoggerComms> link;
    link.setDevice(device->record.location, 30);
    bind(link);
    serve("info_display.bin");
    Bytes page(2048, 0);
    page[0] = 0x01;
    page[1] = 0x10; // 4097 bytes claimed of 2048
    // The display logger announces its setup in pages, here one page of 2048 bytes.
    device->bulkReads.push_back({{1, 0, 0, 0}});
    device->bulkReads.push_back({page});
    const Outcome& result = download(link, {});
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.logged("Setup length 4097 exceeds the 2048 bytes received."));
    EXPECT_EQ(link.processings, 0);

    device->writes.clear();
    serve("info_display.bin");
    // 2^25 pages of 2048 bytes are 2^36 bytes. In 32 bits that product would wrap to 0 and pass as
    // an empty setup, so it must be formed in 64 bits.
    device->bulkReads.push_back({{0, 0, 0, 2}}); // 2^25 pages of 2048 bytes
    const Outcome& huge = download(link, {});
    EXPECT_EQ(huge.code, 3);
    EXPECT_TRUE(huge.logged("Setup length 68719476736 exceeds the 0 bytes received."));
}

TEST_F(DisplayLinkTest, ChunkCountBeyondAnyMemoryIsRefused)
{
    Recording<ryn::PX10Comms> link;
    link.setDevice(device->record.location);
    bind(link);
    serve("info_px10.bin");
    serve("setup_px10.bin");
    // Low byte first this is 0x00100001. The count is refused before any work file is left behind.
    device->bulkReads.push_back({{0x01, 0x00, 0x10, 0x00}}); // 2^20 + 1 chunks
    const Outcome& result = download(link, {});
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.logged("Invalid chunk count 1048577."));
    EXPECT_EQ(link.processings, 0);
    EXPECT_TRUE(leftoverWorkFiles().empty());
}

TEST_F(DisplayLinkTest, PX10SetupBeyond64MiBIsRefused)
{
    Recording<ryn::PX10Comms> link;
    link.setDevice(device->record.location);
    bind(link);
    serve("info_px10.bin");
    // The PX10 announces its setup in bytes and not in pages: 0x05000000 is 80 MiB, above the
    // limit of 64.
    device->bulkReads.push_back({{0, 0, 0x00, 0x05}}); // 80 MiB
    const Outcome& result = download(link, {});
    EXPECT_EQ(result.code, 3);
    EXPECT_TRUE(result.logged("Setup size is invalid (80 MB)"));
}

TEST_F(DisplayLinkTest, InformationRepliesOfBothLayouts)
{
    {
        // Each link has its own block, so it is destroyed before the next one uses the same
        // device.
        Recording<ryn::PX10Comms> link;
        link.setDevice(device->record.location);
        bind(link);
        serve("info_px10.bin");
        serve("setup_px10.bin");
        serve("run_clean.bin");
        ASSERT_EQ(download(link, {}).code, 0);
        const ryn::LoggerInfo info = link.loggerInfo();
        EXPECT_EQ(info.serialNumber, "00123");
        EXPECT_EQ(info.lifeTimer, 4567u);
        EXPECT_EQ(info.odometerKm, 1234.5);
        EXPECT_EQ(info.bootVersion, "B1.0 ");
        // The PX10's texts keep their padding blanks, while those of the display logger below come
        // without any.
        EXPECT_EQ(info.titleLine, "PX10    ");
        EXPECT_EQ(info.version, "1.02 ");
        EXPECT_EQ(info.pageSize, 2048u);
        EXPECT_EQ(info.eccSize, 0u);
        EXPECT_TRUE(info.identity.empty());
    }
    {
        Recording<ryn::PX10Comms> link;
        link.setDevice(device->record.location);
        bind(link);
        // A reply without values still lets the download succeed; the numbers read as zero and the
        // serial number keeps its five digits.
        serve("info_empty.bin");
        serve("setup_px10.bin");
        serve("run_clean.bin");
        ASSERT_EQ(download(link, {}).code, 0);
        const ryn::LoggerInfo info = link.loggerInfo();
        EXPECT_EQ(info.serialNumber, "00000");
        EXPECT_EQ(info.lifeTimer, 0u);
        EXPECT_EQ(info.odometerKm, 0.0);
    }
    {
        Recording<ryn::DispLoggerComms> link;
        link.setDevice(device->record.location, 30);
        bind(link);
        serveDisplay("run_clean.bin");
        ASSERT_EQ(download(link, {}).code, 0);
        const ryn::LoggerInfo info = link.loggerInfo();
        // Number 7 is padded with zeros to five digits, as on the PX10.
        EXPECT_EQ(info.serialNumber, "00007");
        EXPECT_EQ(info.odometerKm, 12.25);
        EXPECT_EQ(info.bootVersion, "B2");
        EXPECT_EQ(info.titleLine, "DASH7");
        EXPECT_EQ(info.version, "3.10");
        EXPECT_EQ(link.geometry().data, 2048u);
        // 24 bytes are the 3 code bytes for each of the eight 256-byte blocks in a page of 2048.
        EXPECT_EQ(link.geometry().ecc, 24u);
    }
}

TEST_F(DisplayLinkTest, DisplayInformationThatCannotBeDownloadedStopsTheDownload)
{
    struct Case
    {
        const char* info;
        const char* line;
    };
    for (const Case& c :
         {Case{"info_display_v1.bin", "Unsupported logger info version (1)"},
          Case{"info_display_bad.bin", "Invalid logger geometry: page size 1000, ECC size 24"}})
    {
        SCOPED_TRACE(c.info);
        device->writes.clear();
        // The refused download may leave queued answers unread, and they must not reach the next
        // case.
        device->bulkReads.clear();
        Recording<ryn::DispLoggerComms> link;
        link.setDevice(device->record.location, 30);
        bind(link);
        serve(c.info);
        serve("setup_300.bin");
        const Outcome& result = download(link, {});
        EXPECT_EQ(result.code, 3);
        EXPECT_TRUE(result.logged(c.line));
        EXPECT_EQ(link.processings, 0);
    }
}

TEST_F(DisplayLinkTest, ChosenRunsAreAskedForOneByOneAndShareTheProgress)
{
    Recording<ryn::PX10Comms> link;
    link.setDevice(device->record.location);
    bind(link);
    serve("info_px10.bin");
    serve("setup_px10.bin");
    serve("run_clean3.bin");
    serve("run_clean5.bin");
    // Information and setup are read once, then each run gets its own command 7 with its number.
    const Outcome& result = download(link, {3, 5});
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(packets(), (std::vector<Bytes>{packet(14), packet(12), packet(7, 3), packet(7, 5)}));
    ASSERT_EQ(link.processedRuns.size(), 2u);
    EXPECT_TRUE(link.processedRuns[0] == expected("expect_clean3.bin"));
    EXPECT_TRUE(link.processedRuns[1] == expected("expect_clean5.bin"));
    // The progress never runs back, and each run ends on its share.
    for (std::size_t i = 1; i < result.progress.size(); ++i)
        EXPECT_GE(result.progress[i], result.progress[i - 1]);
    // Two runs share one scale, so the second has to end exactly at 1.
    EXPECT_EQ(result.progress.back(), 1.0);
}

TEST_F(DisplayLinkTest, FailedMiddleRunIsLeftOutOnPX10AndStopsProcessingElsewhere)
{
    {
        Recording<ryn::PX10Comms> link;
        link.setDevice(device->record.location);
        bind(link);
        serve("info_px10.bin");
        serve("setup_px10.bin");
        // Answers are read strictly in order, so run_page0.bin may hold no more than the link
        // reads for that run. Anything left over would be taken for the start of run 5.
        for (const char* memory : {"run_clean.bin", "run_page0.bin", "run_clean5.bin"})
            serve(memory);
        // An erase is asked for here to show that it is withheld.
        const Outcome& result = download(link, {1, 2, 5}, 1);
        EXPECT_EQ(result.code, 3);
        // Information, setup and three runs: the failure of run 2 does not keep the link from
        // asking for run 5.
        EXPECT_EQ(packets().size(), 5u);
        // The PX10 link makes a log of the two good runs and still reports the failure as code 3.
        ASSERT_EQ(link.processedRuns.size(), 2u);
        EXPECT_TRUE(link.processedRuns[0] == expected("expect_clean.bin"));
        EXPECT_TRUE(link.processedRuns[1] == expected("expect_clean5.bin"));
        // A download that failed never erases the memory.
        EXPECT_NE(packets().back(), packet(11));
        EXPECT_TRUE(std::filesystem::exists(output("out.vmf")));
    }
    // The next link works on the same device and output path, so the traces of the first are
    // removed.
    device->writes.clear();
    std::filesystem::remove(output("out.vmf"));
    {
        Recording<ryn::DispLoggerComms> link;
        link.setDevice(device->record.location, 30);
        bind(link);
        serve("info_display.bin");
        serve("setup_300.bin");
        for (const char* memory : {"run_clean.bin", "run_page0.bin", "run_clean5.bin"})
            serve(memory);
        const Outcome& result = download(link, {1, 2, 5});
        EXPECT_EQ(result.code, 3);
        EXPECT_EQ(packets().size(), 5u);
        // This model also reads every chosen run, but one failed run is enough to skip the
        // processing.
        EXPECT_EQ(link.processings, 0);
        EXPECT_FALSE(std::filesystem::exists(output("out.vmf")));
    }
    EXPECT_TRUE(leftoverWorkFiles().empty());
}

TEST_F(DisplayLinkTest, EraseAfterDownloadOnlyOnceTheLogIsWritten)
{
    {
        Recording<ryn::PX10Comms> link;
        link.setDevice(device->record.location);
        bind(link);
        serve("info_px10.bin");
        serve("setup_px10.bin");
        serve("run_page5.bin");
        // Code 1 means that the log was written despite a damaged page, and that is enough for the
        // erase to follow.
        EXPECT_EQ(download(link, {}, 1).code, 1);
        EXPECT_EQ(packets().back(), packet(11));
    }
    device->writes.clear();
    std::filesystem::remove(output("out.vmf"));
    {
        Recording<ryn::DispLoggerComms> link;
        // The download succeeds here and the processing alone fails, when an erase would destroy
        // the last good copy.
        link.processes = false;
        link.setDevice(device->record.location, 30);
        bind(link);
        serveDisplay("run_clean.bin");
        const Outcome& result = download(link, {}, 1);
        EXPECT_EQ(result.code, 3);
        EXPECT_NE(packets().back(), packet(11));
        // Recording has already written the output when it reports failure, so the link must have
        // removed it.
        EXPECT_FALSE(std::filesystem::exists(output("out.vmf")));
        // What could not be processed waits where raw processing reads it.
        EXPECT_TRUE(readBytes(dataFile("raw/displaylogger_run_0.bin")) == expected("expect_clean.bin"));
        EXPECT_EQ(readBytes(dataFile("raw/displaylogger_setup.bin")).size(), 300u);
        // A download of the whole memory is noted as a lone semicolon. The raw processing test
        // reads the same text back as run file 0.
        EXPECT_EQ(readBytes(dataFile("raw/displaylogger_runlist.txt")), (Bytes{';'}));
        EXPECT_EQ(readBytes(dataFile("raw/displaylogger_info.bin")).size(), 42u);
    }
}

TEST_F(DisplayLinkTest, RawCopiesOnlyWhenAskedForWithExactlyOne)
{
    struct Case
    {
        const char* value; // null: unset
        bool kept;
    };
    // The setting is compared as text: "01" has the value of 1 but does not count.
    for (const Case& c : {Case{"1", true}, Case{"yes", false}, Case{"01", false}, Case{nullptr, false}})
    {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // Copies kept by an earlier case would make the unset cases look as if they had stored
        // files.
        std::filesystem::remove_all(sandbox / "appdata");
        if (c.value)
            sandbox.environment().set("RYN_STORE_LOGGER_RAW", c.value);
        else
            sandbox.environment().unset("RYN_STORE_LOGGER_RAW");
        Recording<ryn::DispLoggerComms> link;
        EXPECT_EQ(link.keepsRawFiles(), c.kept);
        link.setDevice(device->record.location, 30);
        bind(link);
        serveDisplay("run_clean.bin");
        // The processing succeeds, so kept files come from the setting and not from the rescue of
        // a failed log.
        ASSERT_EQ(download(link, {}).code, 0);
        for (const char* name : {"displaylogger_info.bin", "displaylogger_pid.txt", "displaylogger_setup.bin",
                                 "displaylogger_run_0.bin", "displaylogger_runlist.txt"})
        {
            EXPECT_EQ(std::filesystem::exists(dataFile(name)), c.kept) << name;
            struct stat status = {};
            if (c.kept && ::stat(dataFile(name).c_str(), &status) == 0)
            {
                // Raw copies may be read and written by their owner alone.
                EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
            }
        }
        if (c.kept)
        {
            // The product id is stored as decimal text, 30 here, and lets later processing know
            // the model.
            EXPECT_EQ(readBytes(dataFile("displaylogger_pid.txt")), (Bytes{'3', '0'}));
            EXPECT_TRUE(readBytes(dataFile("displaylogger_run_0.bin")) == expected("expect_clean.bin"));
        }
    }
}

TEST_F(DisplayLinkTest, RawProcessingFindsItsFilesByTheRunList)
{
    struct Case
    {
        const char* runList; // null: no file
        std::vector<std::string> runs;
    };
    // Each number before a semicolon names a run file, in processing order. A lone semicolon or a
    // missing list means the single file of a full download.
    const Case cases[] = {
        {";", {"displaylogger_run_0.bin"}},
        {nullptr, {"displaylogger_run_0.bin"}},
        {"3;5;", {"displaylogger_run_3.bin", "displaylogger_run_5.bin"}},
    };
    for (const Case& c : cases)
    {
        testsupport::TempFolder folder;
        // Kept setups already carry the mark, so the test writes it at the start of this one.
        folder.write("displaylogger_setup.bin", "BRIN-setup");
        // Each run file contains its own name, so the bytes handed to processing show which file
        // was read and in what order.
        for (const std::string& run : c.runs)
            folder.write(run, run);
        if (c.runList)
            folder.write("displaylogger_runlist.txt", c.runList);
        Recording<ryn::DispLoggerComms> link;
        bind(link);
        outcome = Outcome();
        // Raw processing needs neither a device nor start(); the call begins the work and the
        // result arrives through the signal.
        link.processRawLog(text(folder / ""), text(output("raw.vmf")));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
        EXPECT_EQ(outcome.code, 0);
        // The size must match before the loop below indexes the recorded runs by the expected
        // ones.
        ASSERT_EQ(link.processedRuns.size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            EXPECT_EQ(std::string(link.processedRuns[i].begin(), link.processedRuns[i].end()), c.runs[i]);
        // Files kept before the information was: the oldest model.
        EXPECT_EQ(link.loggerInfo().titleLine, "HV7L");
        EXPECT_EQ(link.loggerInfo().version, "00X00");
    }
}

} // namespace
