// The Ethernet ECU link on the test's main thread playing the GUI thread: the unit's kind read
// from its identity, raw logs converted on disk, the no-reply notice, and operations that fail or
// are stopped while the GUI stage runs, leaving nothing at the destination.
#include "eculoggers_ethernetecucomms.h"
#include "mediator_mediatorui.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_tempfile.h"
#include "ulvocom_eculogfile.h"
#include "ulvocom_portlist.h"

#include "console_app.h"
#include "sim/sim_udp_ecu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using ryn::LoggerResult;
using Level = ulvo::logging::Level;

// Supplies the description a link is built from. createComms() returns null because the tests
// construct EthernetEcuComms themselves.
class FakeEthernetFactory : public ryn::LoggerFactory
{
public:
    explicit FakeEthernetFactory(const ulvo::String& description)
        : LoggerFactory(L"Ethernet ECU", description, description)
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override { return nullptr; }
    ryn::LoggerIconName icon() const override { return {}; }
};

// Wraps a device text in the port XML that both the factory and setTarget() take. The text holds
// host, port, serial and an optional format number, separated by semicolons.
ulvo::String portDescription(const std::string& device)
{
    ulvocom::PortDescriptor port;
    port.type = 7;
    port.name = L"Simulated ECU";
    port.dev = ulvo::fromUtf8(device.c_str());
    port.ecuFlag = true;
    return ulvocom::PortList::toXml(port);
}

// Registers itself as the mediator's UI for its lifetime and records the Ethernet notices. Copying
// is deleted because a copy's destructor would clear the registration while the first object is
// still in use. The remaining overrides give neutral answers, so no test waits for a person.
class RecordingUi : public ryn::MediatorUi
{
public:
    RecordingUi() { ryn::setMediatorUi(this); }
    ~RecordingUi() override { ryn::setMediatorUi(nullptr); }
    RecordingUi(const RecordingUi&) = delete;
    RecordingUi& operator=(const RecordingUi&) = delete;
    std::optional<std::size_t> choosePort(const ulvocom::PortList&) override { return std::nullopt; }
    void showMessage(const ulvo::String&) override {}
    bool confirmReset() override { return false; }
    void showEthernetError(const ulvo::String& text) override { notices.push_back(text.utf8_string()); }
    std::vector<std::string> notices;
};

// One link and what it reported.
struct Link
{
    explicit Link(const std::string& device)
        : comms(ulvo::RCPtr<const ryn::LoggerFactory>(new FakeEthernetFactory(portDescription(device))))
    {
        // The slots capture this, so a Link has to stay where it was built. They are connected
        // before setTarget() so that anything reported from then on is recorded.
        comms.logSignal.connect([this](const ulvo::String& line, Level level)
                                { logs.emplace_back(line.utf8_string(), level); });
        comms.resultSignal.connect([this](const LoggerResult& result) { code = result.code(); });
        comms.setTarget(portDescription(device));
    }
    // Matches the whole line and its level; loggedStarting() below serves lines whose ending
    // varies.
    bool logged(const std::string& line, Level level) const
    {
        return std::find(logs.begin(), logs.end(), std::make_pair(line, level)) != logs.end();
    }
    // Serves the event loop until a result has come in, and returns false if none does within the
    // limit.
    bool finish() const
    {
        return ulvo::testing::runEventLoopUntil([this] { return code >= 0; }, std::chrono::seconds(60));
    }

    ryn::EthernetEcuComms comms;
    std::vector<std::pair<std::string, Level>> logs;
    // -1 means no result yet, which finish() relies on. It is never reset, so a second operation
    // on the same Link would make finish() return at once with the old code.
    int code = -1;
};

class EthernetEcuCommsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // A link's engine posts its end to the GUI thread as the link goes.
    void TearDown() override { ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50)); }
    static ulvo::String scratchFile(const char* prefix) { return ulvo::fs::makeTempFileName(prefix); }
};

TEST_F(EthernetEcuCommsTest, TheFormatsNumberMakesASchemaLoggerWithItsCapabilities)
{
    struct Case
    {
        const char* device;
        std::int32_t type;
    };
    // A fourth field of 3 gives type 33 and 2 gives 32; with the field left out, the type is 32 as
    // well.
    const Case cases[] = {
        {"127.0.0.1;37373;4711;3", 33},
        {"127.0.0.1;37373;4711;2", 32},
        {"127.0.0.1;37373;4711", 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        Link link(c.device);
        // Four of the answers below follow this flag: the schema check, setup upload, base setup
        // and the log run list. The others are the same for both types.
        const bool schema = c.type == 33;
        EXPECT_EQ(link.comms.loggerType(), c.type);
        EXPECT_EQ(link.comms.isSchemaLogger(), schema);
        EXPECT_EQ(link.comms.supportsUploadSetup(), schema);
        EXPECT_EQ(link.comms.supportsBaseSetup(), schema);
        EXPECT_TRUE(link.comms.supportsEnhancedEcuLogSetup());
        EXPECT_FALSE(link.comms.supportsLogSetupOverride());
        // The return value tells whether the operation was accepted. Nothing is sent to a unit
        // here, as start() is not called.
        EXPECT_EQ(link.comms.readLogRunList(), schema);
        EXPECT_FALSE(link.comms.setLogSetupOverride(L"x.kps"));
        EXPECT_FALSE(link.comms.testConnection());
    }
}

TEST_F(EthernetEcuCommsTest, NoRecordedOperationRefusesToStart)
{
    Link link("127.0.0.1;37373;4711;2");
    // Not offered by this unit, so nothing was recorded.
    EXPECT_FALSE(link.comms.readLogRunList());
    // Caught by hand so that the message can be compared; the ADD_FAILURE covers a start() that
    // returns normally.
    try
    {
        link.comms.start();
        ADD_FAILURE() << "started";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message().utf8_string(), "EthernetEcu command not initialized.");
    }
}

// Stands for the log conversion: reports through the link and writes a file.
class RecordedConversion : public ulvocom::ILogProcessor
{
public:
    RecordedConversion(ulvocom::IProcessLogDelegate* delegate, bool fails)
        : m_delegate(delegate), m_fails(fails)
    {
    }
    void process(std::istream&, const ulvo::String&, const ulvo::String& outputPath) override
    {
        m_delegate->message(L"Converting internal log");
        m_delegate->progress(0.5);
        // Thrown before the file is opened, so the failing case writes no output of its own.
        if (m_fails)
            throw ulvo::Exception(ulvo::String(L"Channel table unreadable"));
        if (!m_delegate->shouldContinue())
            return;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when process() returns.
        std::ofstream(outputPath.utf8_string()) << "converted";
    }

private:
    ulvocom::IProcessLogDelegate* m_delegate;
    bool m_fails;
};

TEST_F(EthernetEcuCommsTest, AnUnknownCombinedLogIsConvertedAsAnEcuInternalLog)
{
    struct Case
    {
        const char* name;
        bool fails;
        int code;
        const char* line;
        Level level;
    };
    // The second line shows how a thrown message is reported: the text from RecordedConversion
    // with "Error: " in front, at level Error.
    const Case cases[] = {
        {"converted", false, LoggerResult::Success, "Converting internal log", Level::Info},
        {"conversion throws", true, LoggerResult::Failed, "Error: Channel table unreadable", Level::Error},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> types;
        // The factory captures types and c by reference, so it is valid for this round alone and
        // is taken out again once the result is in.
        ulvocom::setLogProcessorFactory(
            [&](std::uint32_t type, std::uint64_t, ulvocom::ICalibration*,
                ulvocom::IProcessLogDelegate* delegate)
            {
                types.push_back(type);
                return std::make_unique<RecordedConversion>(delegate, c.fails);
            });
        const ulvo::String input = scratchFile("rawlog");
        // The header text and its end byte take 23 bytes; the resize pads them with 577 zeros to a
        // 600-byte file.
        std::string raw = "ECU LOGGING FILE V0.01\x1A";
        raw.resize(600, '\0');
        ulvo::fs::writeFile(input, raw.data(), raw.size());
        const ulvo::String output = input + L".vmf";
        Link link("127.0.0.1;37373;4711;2");
        // This operation runs without a call to start(), unlike the downloads and uploads in the
        // tests below.
        link.comms.processRawLog(input, output);
        ASSERT_TRUE(link.finish());
        ulvocom::setLogProcessorFactory(nullptr);
        EXPECT_EQ(link.code, c.code);
        // One entry means that exactly one processor was made for the file, and its type was 1.
        EXPECT_EQ(types, std::vector<std::uint32_t>{1});
        EXPECT_TRUE(link.logged(c.line, c.level));
        EXPECT_EQ(ulvo::fs::isRegularFile(output), !c.fails);
        EXPECT_TRUE(ulvo::fs::isRegularFile(input)) << "the raw log on disk is kept";
        ulvo::fs::deleteFile(input);
        ulvo::fs::deleteFile(output);
    }
}

TEST_F(EthernetEcuCommsTest, TheNoReplyNoticeIsShownOncePerLink)
{
    // Declared before the link so that it is registered first and outlives it.
    RecordingUi ui;
    Link link("127.0.0.1;37373;4711;2");
    // Three requests with different first arguments and two different error values must still lead
    // to a single notice.
    link.comms.mediator().requestCommsError(1, 0x10000);
    link.comms.mediator().requestCommsError(2, 0x10000);
    link.comms.mediator().requestCommsError(3, 0x1);
    // The notice is checked after the event loop has run, so requests passed through the queue
    // have been delivered, including any surplus ones.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    // An ASSERT, because the checks below read notices[0], which must exist.
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].rfind("No replies from ethernet ECU.\n\nThis may be because:\n1) Outbound", 0),
              0u);
    EXPECT_NE(ui.notices[0].find("to ensure that "), std::string::npos);
}

bool loggedStarting(const Link& link, const std::string& start, Level level)
{
    // rfind() with position 0 can match at the very start alone, which makes it a prefix test. It
    // is needed for lines such as "Failed to connect: ", where the cause follows.
    return std::any_of(link.logs.begin(), link.logs.end(),
                       [&](const auto& line)
                       { return line.first.rfind(start, 0) == 0 && line.second == level; });
}

// A device text whose serial is no number: the connect fails before any traffic.
TEST_F(EthernetEcuCommsTest, AFailureRemovesTheDestinationAndKeepsTheSource)
{
    // request records one operation on the link and returns whether it was accepted. fileIsSource
    // tells the file's role: a source must survive the failure, while a destination must be
    // removed.
    struct Case
    {
        const char* name;
        const char* device;
        std::function<bool(ryn::EthernetEcuComms&, const ulvo::String&)> request;
        bool fileIsSource;
        const char* line;
    };
    // The last case fails earlier than the others: its file is no valid setup, so the load error
    // is expected although the serial x12 would also make the connect fail.
    const std::vector<Case> cases{
        {"download", "127.0.0.1;37373;x12;2",
         [](ryn::EthernetEcuComms& c, const ulvo::String& f) { return c.downloadLog(f, 0, {}); }, false,
         "Failed to connect: "},
        {"setup download", "127.0.0.1;37373;x12;3",
         [](ryn::EthernetEcuComms& c, const ulvo::String& f) { return c.downloadSetup(f); }, false,
         "Failed to connect: "},
        {"history log write", "127.0.0.1;37373;x12;2",
         [](ryn::EthernetEcuComms& c, const ulvo::String& f) { return c.writeEngineHistoryLog(f, 7); }, true,
         "Failed to connect: "},
        {"unreadable setup", "127.0.0.1;37373;x12;3",
         [](ryn::EthernetEcuComms& c, const ulvo::String& f) { return c.uploadSetup(f); }, true,
         "Failed to load setup file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ulvo::String file = scratchFile("ethfile");
        // The file exists beforehand, so its absence later proves that it was removed and not
        // merely never created. For the setup upload these three bytes are also the unreadable
        // content.
        ulvo::fs::writeFile(file, "old", 3);
        Link link(c.device);
        ASSERT_TRUE(c.request(link.comms, file));
        link.comms.start();
        ASSERT_TRUE(link.finish());
        EXPECT_EQ(link.code, LoggerResult::Failed);
        EXPECT_TRUE(loggedStarting(link, c.line, Level::Error));
        // Each failure is logged twice: the specific cause checked above, then this closing line.
        EXPECT_TRUE(link.logged("Operation failed.", Level::Error));
        EXPECT_EQ(ulvo::fs::exists(file), c.fileIsSource);
        ulvo::fs::deleteFile(file);
    }
}

TEST_F(EthernetEcuCommsTest, AStopDuringTheGuiStageAbortsAndJoins)
{
    // The simulated unit never answers, so the connect is still under way when the stop comes.
    ryn::sim::SimUdpEcu silent;
    // An empty optional means that no reply is sent.
    silent.setRawHandler([](const std::vector<std::uint8_t>&)
                         { return std::optional<std::vector<std::uint8_t>>(); });
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const ulvo::String destination = scratchFile("ethdownload");
        // The simulator's own port number is used, so the link's packets reach the silent unit.
        Link link("127.0.0.1;" + std::to_string(silent.port()) + ";4711;3");
        ASSERT_TRUE(link.comms.downloadLog(destination, 0, {2, 7}));
        link.comms.start();
        // The operators group from the left, so the delay cycles through 0, 5, 10 and 15 ms; i = 7
        // gives 7 % 4 * 5 = 15. Stops therefore come at different points of the connect.
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(i % 4 * 5));
        link.comms.stop();
        // The result is still awaited through the event loop after stop() has returned.
        ASSERT_TRUE(link.finish());
        EXPECT_EQ(link.code, LoggerResult::Aborted);
        EXPECT_TRUE(link.logged("Operation aborted.", Level::Warning));
        EXPECT_FALSE(ulvo::fs::exists(destination));
    }
}

// A port nobody listens on: the connect keeps trying without waiting on a read, so each stop comes
// while the GUI stage runs and nothing holds the join up but the link itself.
TEST_F(EthernetEcuCommsTest, AThousandStopsAtVariedPointsAllAbortAndJoin)
{
    int closedPort = 0;
    {
        ryn::sim::SimUdpEcu gone;
        // The number is kept while the simulator goes at the end of this block, which leaves the
        // port without a listener.
        closedPort = gone.port();
    }
    const std::string device = "127.0.0.1;" + std::to_string(closedPort) + ";4711;3";
    // The fixed seed gives the same sequence of turn counts on every run, so a failing round can
    // be repeated.
    std::minstd_rand random(20270103);
    // Guarded pointers observe the mediators without owning them and read as null once a mediator
    // is destroyed, which the final wait depends on.
    std::vector<ulvo::GuardedPtr<ryn::EthernetEcuCommsMediator>> mediators;
    for (int i = 0; i < 1000; ++i)
    {
        SCOPED_TRACE(i);
        const ulvo::String destination = scratchFile("ethdownload");
        {
            Link link(device);
            mediators.emplace_back(&link.comms.mediator());
            // The mediator's grace pause after aborts would make each stop 100 ms long.
            link.comms.mediator().setPause([](std::chrono::milliseconds) {});
            ASSERT_TRUE(link.comms.downloadLog(destination, 0, {}));
            link.comms.start();
            // Between 0 and 5. The condition below is tested before each decrement, so 2 is seen
            // as 2, 1 and 0 and ends the loop at the third check, while 0 ends it at the first.
            int turns = int(random() % 6);
            ulvo::testing::runEventLoopUntil([&] { return turns-- <= 0; });
            link.comms.stop();
            ASSERT_TRUE(link.finish());
            // ASSERT instead of EXPECT ends the test at the first bad round, so one fault is not
            // reported up to a thousand times.
            ASSERT_EQ(link.code, LoggerResult::Aborted);
            ASSERT_TRUE(link.logged("Operation aborted.", Level::Warning));
        }
        // Checked after the link has been destroyed, so the file must not reappear while the link
        // is being torn down.
        ASSERT_FALSE(ulvo::fs::exists(destination));
    }
    // Each engine may still be ending its stopped open after its link went; all of them must end,
    // none may outlive the test.
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil(
        [&]
        {
            // Drops the entries whose mediator is gone. The list shrinks from check to check, and
            // the wait succeeds once it is empty.
            std::erase_if(mediators, [](const auto& mediator) { return !mediator.get(); });
            return mediators.empty();
        },
        std::chrono::seconds(30)));
}

} // namespace
