// Whole downloads from the simulated loggers through the real processors, read back by the VMF
// reader and compared with the samples make_rawlogs.py wrote into the pages.
#include "display_fixture.h"

#include "vmf_file.h"

namespace
{

using namespace displaytest;

class DisplayEndToEnd : public DisplayTest
{
protected:
    // Returns the first source of that name, or nothing when there is none; the size checks and
    // le16() then make the test fail.
    static Bytes sourceBytes(const ryn::vmf::File& file, const wchar_t* name)
    {
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            if (source->info->name != name)
                continue;
            Bytes bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            return bytes;
        }
        return {};
    }
    static std::uint16_t le16(const Bytes& bytes, std::size_t sample)
    {
        // Samples are two bytes, low byte first, so 64 00 reads as 100. at() throws past the end,
        // which turns a short source into a test failure instead of a stray read.
        return static_cast<std::uint16_t>(bytes.at(2 * sample) | (bytes.at(2 * sample + 1) << 8));
    }
    static void expectDisplayLog(const std::string& path)
    {
        ryn::vmf::File file;
        ASSERT_TRUE(file.open(text(path))) << ulvo::toUtf8(file.lastError());
        // 27000 ms for 675 samples, or one Speed sample every 40 ms.
        EXPECT_EQ(file.runTimeMs(), 675u * 2 * 20);
        const Bytes speed = sourceBytes(file, L"Speed");
        ASSERT_EQ(speed.size(), 675u * 2);
        // The values rise by one from 100 to 774, so a lost, repeated or swapped page shows up at
        // its first wrong sample.
        for (std::size_t k = 0; k < 675; ++k)
            ASSERT_EQ(le16(speed, k), 100 + k) << k;
        EXPECT_EQ(le16(sourceBytes(file, L"Rpm"), 334), 5334);
        EXPECT_EQ(le16(sourceBytes(file, L"Gear"), 600), 600);
        ASSERT_EQ(file.markers().size(), 2u);
        EXPECT_EQ(file.markers()[0].year, 2025);
    }
};

TEST_F(DisplayEndToEnd, PX10RunsBecomeOneLog)
{
    ryn::PX10Comms link;
    link.setDevice(device->record.location);
    bind(link);
    // Answers are queued in the order the link asks: information, setup, then one memory per
    // chosen run.
    serve("info_px10.bin");
    serve("setup_px10.bin");
    serve("e2e_px10_run1.bin");
    serve("e2e_px10_run2.bin");
    const std::string destination = output("px10.vmf");
    // Link is named outright because it cannot be deduced from a lambda passed as a std::function.
    const Outcome& result = run<ryn::PX10Comms>(link,
                                                [&](auto& l) {
                                                    return l.downloadLog(text(destination), 0, {1, 2});
                                                });
    ASSERT_EQ(result.code, 0) << (result.logs.empty() ? "" : result.logs.back());
    EXPECT_TRUE(result.logged("Processing Data"));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(text(destination))) << ulvo::toUtf8(file.lastError());
    // 13520 ms at one Rpm sample every 10 ms makes 1352 samples, 676 from each run.
    EXPECT_EQ(file.runTimeMs(), 676u * 2 * 10);
    const Bytes rpm = sourceBytes(file, L"Rpm");
    ASSERT_EQ(rpm.size(), 676u * 2 * 2);
    EXPECT_EQ(le16(rpm, 0), 0);
    // Sample 676 is the first of the second run, which must follow the first run without a gap.
    EXPECT_EQ(le16(rpm, 676), 5000);
    EXPECT_EQ(file.markers().size(), 2u);
}

TEST_F(DisplayEndToEnd, DisplayLoggerDownloadAndItsRawCopiesGiveTheSameLog)
{
    // The second half of the test processes these raw copies again.
    sandbox.environment().set("RYN_STORE_LOGGER_RAW", "1");
    ryn::DispLoggerComms link;
    link.setDevice(device->record.location, 30);
    bind(link);
    serve("info_display.bin");
    serve("setup_display.bin");
    serve("e2e_display.bin");
    const std::string destination = output("display.vmf");
    const Outcome& result =
        run<ryn::DispLoggerComms>(link, [&](auto& l) { return l.downloadLog(text(destination), 0, {}); });
    ASSERT_EQ(result.code, 0) << (result.logs.empty() ? "" : result.logs.back());
    expectDisplayLog(destination);
    EXPECT_TRUE(readBytes(dataFile("displaylogger_run_0.bin")) == expected("expect_e2e_display.bin"));

    // This link gets no device, so the product id and title checked below can only come from the
    // stored files.
    ryn::DispLoggerComms later;
    bind(later);
    // processRawLog() needs no start(), so run() does not fit and the outcome is reset by hand.
    outcome = Outcome();
    const std::string again = output("again.vmf");
    later.processRawLog(text(sandbox / "appdata"), text(again));
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
    ASSERT_EQ(outcome.code, 0);
    EXPECT_EQ(later.deviceCode(), 30);
    EXPECT_EQ(later.loggerInfo().titleLine, "DASH7");
    expectDisplayLog(again);
}

} // namespace
