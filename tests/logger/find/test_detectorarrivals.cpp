// Arrivals and removals of the detector: USB interfaces and drives fed to its notifier as the
// system would report them, Ethernet announcements sent on loopback; the GUI turns pumped by hand.
#include "logger_detector.h"

#include "ethernet_test_support.h"
#include "scratch_folder.h"

#include "ulvo_animtimer.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Kind = platform::DeviceMessage::Kind;

// Events are kept as text, '+' for an arrival and '-' for a removal, so a test can compare a whole
// history in one go. A test posts messages or sends announcements, calls pump() where the timer
// has to turn, and only then reads the events.
class DetectorArrivalTest : public ulvo::testing::ConsoleAppTest
{
protected:
    DetectorArrivalTest()
    {
        // The folders and the mount file are made before the detector, which is handed their paths
        // when it is built.
        std::filesystem::create_directories(sandbox.path() / "dev");
        std::filesystem::create_directories(sandbox.path() / "sys/bus/usb/devices");
        sandbox.write("mountinfo");
        platform::DeviceWatchSources sources;
        // With udev off and all three paths inside the scratch folder, devices plugged into the
        // machine that runs the tests stay out of the events.
        sources.useUdev = false;
        sources.devRoot = (sandbox.path() / "dev").string();
        sources.sysRoot = (sandbox.path() / "sys").string();
        sources.mountInfo = (sandbox.path() / "mountinfo").string();
        sources.pollInterval = std::chrono::milliseconds(20);
        detector = std::make_unique<LoggerDetector>(timer, 0, sources);
        detector->arrivedSignal.connect(
            [this](std::uint16_t code, const ulvo::String& name, const ulvo::String& path)
            { events.push_back("+" + line(code, name, path)); });
        detector->removedSignal.connect(
            [this](std::uint16_t code, const ulvo::String& name, const ulvo::String& path)
            { events.push_back("-" + line(code, name, path)); });
        detector->broadcastSignal.connect(
            [this](const EthernetBroadcast& b)
            {
                broadcasts.push_back(b);
                order += 'b';
            });
        // A second handler on the same signal. It shares one string with the broadcast handler,
        // because events and broadcasts are separate lists and could not show which of the two
        // came first.
        detector->arrivedSignal.connect([this](std::uint16_t, const ulvo::String&, const ulvo::String&)
                                        { order += 'a'; });
    }

    // Code, name and path parted by single spaces; the signal handlers put the sign in front.
    static std::string line(std::uint16_t code, const ulvo::String& name, const ulvo::String& path)
    {
        return std::to_string(code) + " " + ulvo::toUtf8(name) + " " + ulvo::toUtf8(path);
    }

    // Does not pump, so a test can queue several messages and have them handled in one turn.
    void post(Kind kind, const std::string& path)
    {
        platform::DeviceMessage message;
        message.kind = kind;
        // A drive message carries only a mount path; the other kinds carry the interface path and
        // its class.
        if (kind == Kind::DriveArrived || kind == Kind::DriveRemoved)
            message.mountPath = path;
        else
        {
            message.interfacePath = path;
            message.interfaceClass = platform::kUsbDeviceInterfaceClass;
        }
        detector->notifier().post(message);
    }

    void pump() { timer.tick(); }

    // "VID_1B5E&PID_0019" becomes \\?\USB#VID_1B5E&PID_0019#SN7#{class}. The detector reports the
    // same device as USB\VID_1B5E&PID_0019\SN7, which is the form the expected events use.
    static std::string usbPath(const char* vidPid)
    {
        return std::string("\\\\?\\USB#") + vidPid + "#SN7#{" + platform::kUsbDeviceInterfaceClass + "}";
    }

    void announce(std::uint32_t serial, const char* from)
    {
        // Counted before sending, so the wait below ends on a new broadcast and not on one left
        // from an earlier call.
        const std::size_t expected = broadcasts.size() + 1;
        ryn::sim::simSendDatagram(detector->listener().announcementPort(),
                                  ryn::sim::simAnnouncement("ECU\0\0", " 2.1", 1, serial), from);
        // A failure here leaves only announce(), not the test that called it. The 50 ms afterwards
        // let a second copy of the broadcast come in, so callers can check exact counts.
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return broadcasts.size() >= expected; }));
        ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    }

    // Members are destroyed in reverse order, so the detector goes before the timer it was built
    // with and the folder its sources point into.
    ryn::ethernet_test::ManualTick tick;
    ulvo::testing::ScratchFolder sandbox;
    ulvo::gui::wx::AnimTimer timer{1};
    std::unique_ptr<LoggerDetector> detector;
    std::vector<std::string> events;
    std::vector<EthernetBroadcast> broadcasts;
    // 'a' for each arrival, 'b' for each broadcast, as they came.
    std::string order;
};

// Five messages give two events. Product 0005 of vendor 1B5E and product 0019 of vendor 0403 are
// passed over; only vendor and product together match. The reported code is the product number:
// 0x0019 is 25.
TEST_F(DetectorArrivalTest, OnlyTheSystemsOwnLoggersOnUsb)
{
    post(Kind::InterfaceArrived, usbPath("VID_1B5E&PID_0005"));
    post(Kind::InterfaceArrived, usbPath("VID_0403&PID_0019"));
    post(Kind::InterfaceArrived, usbPath("VID_1B5E&PID_0019"));
    post(Kind::InterfaceRemoved, usbPath("VID_1B5E&PID_0005"));
    post(Kind::InterfaceRemoved, usbPath("VID_1B5E&PID_0019"));
    pump();
    // The name is taken from the table, not spelled out, so it must not be empty: an empty one
    // would also match an event without a name.
    const std::string name = ulvo::toUtf8(LoggerDetector::deviceName(25));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"+25 " + name + " USB\\VID_1B5E&PID_0019\\SN7",
                                                "-25 " + name + " USB\\VID_1B5E&PID_0019\\SN7"}));
}

TEST_F(DetectorArrivalTest, DrivesAnnounceTheirMarkersAndLeaveUnderTheLastOne)
{
    // One removal stands for the whole drive however many arrivals it had: RK2 and RK3 arrive,
    // only RK3 leaves. With both vmf files present only RK99 is announced, while RK97LOG.vmf alone
    // gives RK97. The KPD name and version show on arrival only.
    const struct
    {
        std::vector<std::string> files;
        std::vector<std::string> arrivals;
        std::string removal;
    } cases[] = {
        {{"rk2_info.txt", "RK3_INFO.TXT"}, {"RK2", "RK3"}, "RK3"},
        {{"RK99LOG.vmf", "RK97LOG.vmf"}, {"RK99"}, "RK99"},
        {{"rk97log.vmf"}, {"RK97"}, "RK97"},
        {{"kpd_info.kpi"}, {"KPD Pro 1.2"}, "KPD"},
        {{"vorex3.nfo", "notes.txt"}, {}, ""},
    };
    for (const auto& c : cases)
    {
        // Lives until the end of the turn, so the markers can still be read when pump() handles
        // the arrival.
        ulvo::testing::ScratchFolder drive;
        for (const std::string& file : c.files)
            drive.write(file, file == "kpd_info.kpi" ? "KPD Pro\nVersion: 1.2\n" : "");
        const std::string root = drive.path().string();
        events.clear();
        post(Kind::DriveArrived, root);
        post(Kind::DriveRemoved, root);
        pump();
        std::vector<std::string> expected;
        for (const std::string& name : c.arrivals)
            expected.push_back("+0 " + name + " " + root);
        if (!c.removal.empty())
            expected.push_back("-0 " + c.removal + " " + root);
        // The first file names the case in a failure message, so each case needs at least one.
        EXPECT_EQ(events, expected) << c.files.front();
    }
}

TEST_F(DetectorArrivalTest, ADriveGoneBeforeItsArrivalWasHandledAnnouncesNothing)
{
    // Kept outside the block, because the removal is posted after the folder object is gone.
    std::string root;
    {
        ulvo::testing::ScratchFolder drive;
        drive.write("rk2_info.txt");
        root = drive.path().string();
        post(Kind::DriveArrived, root);
    }
    // The folder went at the end of the block, before any pump, so the handler finds no marker.
    // The removal stays silent too, as nothing had been announced under that root.
    post(Kind::DriveRemoved, root);
    pump();
    EXPECT_TRUE(events.empty());
}

TEST_F(DetectorArrivalTest, EthernetArrivalsFromThisComputerOnlyUnlessTheUserAsksForAll)
{
    announce(7, "127.0.0.2");
    // The sender's address holds back the arrival only; the broadcast signal still comes, twice as
    // for any new device.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(broadcasts.size(), 2u);

    broadcasts.clear();
    order.clear();
    announce(8, "127.0.0.1");
    EXPECT_EQ(order, "abb");
    ASSERT_EQ(events.size(), 1u);
    // Index 1, because serial 7 from the first announcement is still in the listener's list at
    // index 0. The port is read back since the system picks it for the sending socket.
    const ulvo::String port =
        ulvo::String::number(static_cast<unsigned>(detector->listener().ecus()[1].port));
    EXPECT_EQ(events[0], "+0 Ethernet: ECU 2.1 (8) eth:127.0.0.1;" + ulvo::toUtf8(port) + ";8;1");
    // The first broadcast of a device comes twice, after its arrival.
    ASSERT_EQ(broadcasts.size(), 2u);
    EXPECT_EQ(broadcasts[0], broadcasts[1]);
    EXPECT_EQ(ulvo::toUtf8(broadcasts[0].serialText), "8");

    // With the source returning 1, the address that gave no arrival for serial 7 gives one for
    // serial 9.
    detector->setToasterModeSource([] { return 1; });
    events.clear();
    announce(9, "127.0.0.2");
    ASSERT_EQ(events.size(), 1u);
    // rfind from position 0 asks whether the text starts with this; the port that follows is not
    // known here.
    EXPECT_EQ(events[0].rfind("+0 Ethernet: ECU 2.1 (9) eth:127.0.0.2;", 0), 0u) << events[0];
}

TEST_F(DetectorArrivalTest, ASilentEthernetDeviceLeavesOnceUnderItsArrivalsNameAndPath)
{
    announce(8, "127.0.0.1");
    ASSERT_EQ(events.size(), 1u);
    const std::string arrival = events[0];
    ASSERT_EQ(arrival.rfind("+0 Ethernet: ECU 2.1 (8) eth:127.0.0.1;", 0), 0u) << arrival;
    events.clear();
    broadcasts.clear();
    // Each turn goes 1001 ms on because the detector prunes only after more than 1000 ms. The
    // device is past its 15 seconds after 15 turns (15015 ms); the other five show that it does
    // not leave again.
    for (int second = 0; second < 20; ++second)
    {
        tick.advance(1001);
        pump();
    }
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return !broadcasts.empty(); }));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    // substr(1) drops the '+', so code, name and path must all be those of the arrival.
    EXPECT_EQ(events, std::vector<std::string>{"-" + arrival.substr(1)});
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(ulvo::toUtf8(broadcasts[0].serialText), "8");
}

TEST(LoggerDetectorAddresses, DottedQuads)
{
    const struct
    {
        const wchar_t* text;
        std::uint32_t address;
    } cases[] = {
        {L"127.0.0.1", 0x7F000001},
        {L"10.1.2.255", 0x0A0102FF},
        {L"1.2.3", 0},
        {L"1.2.3.256", 0},
        {L"1..2.3", 0},
        {L"1.2.3.4.5", 0},
        {L"a.b.c.d", 0},
        {L"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoggerDetector::parseDottedQuad(c.text), c.address) << c.text;
}

TEST(LoggerDetectorNames, DeviceNamesCoverTheLoggerCodesOnly)
{
    int named = 0;
    for (std::uint16_t code = 0; code <= 60; ++code)
    {
        const bool hasName = !LoggerDetector::deviceName(code).empty();
        named += hasName;
        // Checked one way only: a logger code must have a name, but a named code need not be a
        // logger.
        if (LoggerDetector::isLoggerDevice(code))
        {
            EXPECT_TRUE(hasName) << code;
        }
    }
    // 50 of the 61 codes tried have a name. Six of the 11 without one are checked below, the other
    // five only through this count.
    EXPECT_EQ(named, 50);
    for (std::uint16_t code : {0, 39, 44, 48, 52, 55})
        EXPECT_TRUE(LoggerDetector::deviceName(code).empty()) << code;
}

} // namespace
