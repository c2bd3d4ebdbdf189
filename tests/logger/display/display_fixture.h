/*
 * Gives the display logger tests a fake USB device, a queue of its answers and a record of what a
 * link reports. The suite generates the fixture files once; serve() then queues their answers,
 * which the link reads in order, and bind() routes the link's signals into the shared outcome.
 * run() resets that outcome, starts the recorded request and pumps the event loop until the result
 * has arrived and the worker has stopped. Answers must be queued and signals bound before run(),
 * since the link works on its own from then on. Recording replaces the processing step, so a test
 * can compare the downloaded bytes without decoding a log.
 */
#pragma once
// A simulated display logger on the fake USB bus, answering what make_display_logger.py wrote,
// and the links bound to it with what their signals delivered for one operation.
#include "logger_disploggercomms.h"
#include "logger_px10comms.h"

#include "../../fixtures/fixture_folder.h"
#include "console_app.h"
#include "fake_libusb.h"
#include "test_sandbox.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace displaytest
{

using Bytes = std::vector<std::uint8_t>;

inline ulvo::String text(const std::string& s)
{
    return ulvo::fromUtf8(s.c_str());
}

// A missing file gives an empty result and no error, so tests that care about existence check it
// separately.
inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Outcome
{
    // Negative means that no result has arrived yet; run() waits for a value of zero or more.
    int code = -1;
    std::vector<std::string> statuses;
    std::vector<std::string> logs;
    std::vector<double> progress;

    // Compares whole lines, so a message that only contains the text does not count.
    bool logged(const std::string& line) const
    {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
};

// Links whose processing only records what it was handed, so that the downloaded pages can be
// looked at; `processes` says how the processing ends.
template<class Link>
class Recording : public Link
{
public:
    bool processes = true;
    std::vector<Bytes> processedRuns;
    Bytes processedSetup;
    int processings = 0;

protected:
    bool processDownload(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                         const ulvo::String& output) override
    {
        ++processings;
        // The contents are copied here because the work files are gone once the link has finished.
        processedSetup = readBytes(ulvo::toUtf8(setupPath));
        for (const ulvo::String& run : runFiles)
            processedRuns.push_back(readBytes(ulvo::toUtf8(run)));
        // The output is written even when failure is reported, so tests can check that the link
        // removes it.
        std::ofstream(ulvo::toUtf8(output)) << "log";
        return processes;
    }
};

class DisplayTest : public ulvo::testing::ConsoleAppTest
{
protected:
    static void SetUpTestSuite()
    {
        ulvo::testing::ConsoleAppTest::SetUpTestSuite();
        // One generated set serves the whole suite, because the fixture object itself is made anew
        // for each test.
        fixtures = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(fixtures->generate("all", {}, "logger/make_display_logger.py"));
    }
    static void TearDownTestSuite()
    {
        delete fixtures;
        fixtures = nullptr;
    }

    DisplayTest()
    {
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
        // A setting inherited from the caller's shell would otherwise turn on raw copies in tests
        // that expect none.
        sandbox.environment().unset("RYN_STORE_LOGGER_RAW");
        device = bus->addDevice(0x1B5E, 30);
    }

    // Queues the answers of one fixture file, in order, behind those already queued.
    void serve(const std::string& name)
    {
        const Bytes all = fixtures->bytes(name);
        ASSERT_FALSE(all.empty()) << name;
        // The file is a row of records, each a 4-byte length with its low byte first and then that
        // many bytes. 2C 01 00 00 announces an answer of 300 bytes.
        for (std::size_t at = 0; at + 4 <= all.size();)
        {
            // The top byte is widened to unsigned before the shift, since shifting it as an int
            // could reach the sign bit.
            const std::uint32_t length = all[at] | (all[at + 1] << 8) | (all[at + 2] << 16) |
                                         (static_cast<std::uint32_t>(all[at + 3]) << 24);
            at += 4;
            ryn::sim::FakeUsbDevice::BulkAnswer answer;
            // This length marks a failed transfer; no bytes follow it, so only the length itself
            // is skipped.
            if (length == 0xFFFFFFFF)
                answer.error = -1;
            else
            {
                answer.bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                                    all.begin() + static_cast<std::ptrdiff_t>(at + length));
                at += length;
            }
            device->bulkReads.push_back(std::move(answer));
        }
    }

    template<class Link>
    void bind(Link& link)
    {
        // The handlers write into the member, which run() resets in place, so one bind() lasts for
        // several runs of a link.
        link.messageSignal.connect([this](const ulvo::String& status, ulvo::logging::Level)
                                   { outcome.statuses.push_back(ulvo::toUtf8(status)); });
        link.logSignal.connect([this](const ulvo::String& line, ulvo::logging::Level)
                               { outcome.logs.push_back(ulvo::toUtf8(line)); });
        link.progressSignal.connect([this](double value) { outcome.progress.push_back(value); });
        link.resultSignal.connect([this](const ryn::LoggerResult& result) { outcome.code = result.code(); });
    }

    // Records the request, runs it and waits for its result.
    template<class Link>
    const Outcome& run(Link& link, const std::function<bool(Link&)>& request)
    {
        // The returned reference is to this same member: results of one run must be checked before
        // the next run overwrites them.
        outcome = Outcome();
        EXPECT_TRUE(request(link));
        link.start();
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([this] { return outcome.code >= 0; }));
        // The worker clears its running flag just after posting the result.
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&link] { return !link.isRunning(); }));
        // Delivers what is still queued for the GUI thread, so that late logs and progress are in
        // the outcome before the test reads it.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        return outcome;
    }

    // The 20-byte command packets sent, in order; blocks of a file are left out.
    std::vector<Bytes> packets() const
    {
        std::vector<Bytes> sent;
        for (const auto& [endpoint, bytes] : device->writes)
        {
            EXPECT_EQ(endpoint, 0x01);
            // Size alone tells a packet from a block, so a file block of exactly 20 bytes would be
            // listed too.
            if (bytes.size() == 20)
                sent.push_back(bytes);
        }
        return sent;
    }
    std::vector<std::size_t> writeSizes() const
    {
        std::vector<std::size_t> sizes;
        for (const auto& write : device->writes)
            sizes.push_back(write.second.size());
        return sizes;
    }

    std::string dataFile(const std::string& name) const { return sandbox / ("appdata/" + name); }
    std::string output(const std::string& name) const { return sandbox / name; }
    static Bytes expected(const std::string& name) { return fixtures->bytes(name); }
    static std::string fixturePath(const std::string& name) { return fixtures->path(name); }

    inline static ulvo::testing::FixtureFolder* fixtures = nullptr;
    testsupport::Sandbox sandbox;
    ryn::sim::ScopedUsbBus bus;
    std::shared_ptr<ryn::sim::FakeUsbDevice> device;
    Outcome outcome;
};

inline Bytes packet(std::uint8_t code, std::uint32_t parameter = 0)
{
    Bytes bytes(20, 0);
    bytes[0] = code;
    // The parameter fills bytes 16 to 19, low byte first: 2500 is 0x09C4 and becomes C4 09 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[16 + i] = static_cast<std::uint8_t>(parameter >> (8 * i));
    return bytes;
}

} // namespace displaytest
