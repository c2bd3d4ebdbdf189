// The logger search and the single-device lookups over fake buses, sandbox drives and a real
// Ethernet listener.
#include "finder_fixture.h"

#include "logger_factory_drives.h"
#include "logger_factory_ports.h"
#include "logger_factory_usb.h"

namespace
{

using findtest::FinderTest;
using findtest::text;

TEST_F(FinderTest, FindsEveryKindInTheFixedOrder)
{
    // The devices are set up in another order than the one expected, Ethernet first although it is
    // listed last, so the result shows the order of the search.
    announceEthernet(77, 1);
    ftdiPorts = {{"MZ90 A", "M1"}};
    (*ftdi).addChip("RK1 Data Logger", "AB12");
    addUsb(30, u"HV30", "/dev/bus/usb/001/030");
    addUsb(1, u"PX10", "/dev/bus/usb/001/001");
    // Each of the six markers gives its own entry, so one drive can stand for several loggers.
    const std::string a = addDrive(
        {"kpd_info.kpi", "vorex3.nfo", "rk3_info.txt", "rk2_info.txt", "RK97LOG.vmf", "RK99LOG.vmf"});
    const std::string b = addDrive({"rk2_info.txt"});

    // The list starts with a stale entry, which must be gone afterwards: the search replaces the
    // contents and does not append.
    ryn::LoggerFactoryList list{new ryn::LoggerFactoryRK2(L"old", L"/old")};
    ryn::findLoggers(list, false);
    // Two USB devices, one RK1, six entries from the first drive and one from the second, one MZ90
    // and one Ethernet device make 12. Asserted first, since the code below indexes up to 11.
    ASSERT_EQ(list.size(), 12u) << testing::PrintToString(identities(list));
    // The last two entries are compared with themselves and so prove nothing here; their name or
    // class is checked further down.
    const std::vector<std::string> expected = {
        "PX10//dev/bus/usb/001/001",
        "DispLogger//dev/bus/usb/001/030",
        "RK1/rk1 data logger/ab12",
        "RK99/" + upper(a),
        "RK99/" + upper(a),
        "RK2/" + upper(a),
        "RK3/" + upper(a),
        "VOREX3/" + upper(a),
        "KPD/" + upper(a),
        "RK2/" + upper(b),
        ulvo::toUtf8(list[10]->identity()),
        ulvo::toUtf8(list[11]->identity()),
    };
    ASSERT_EQ(identities(list), expected);
    EXPECT_EQ(ulvo::toUtf8(list[3]->name()), "Series 3 Logger on " + a);
    EXPECT_EQ(ulvo::toUtf8(list[4]->name()), "Series 2 Logger on " + a);
    EXPECT_EQ(dynamic_cast<const ryn::LoggerFactoryRK99&>(*list[3]).loggerType(), 3);
    EXPECT_EQ(dynamic_cast<const ryn::LoggerFactoryRK99&>(*list[4]).loggerType(), 2);
    // Both vmf files lead to the same identity, so the two entries count as one logger although
    // their series differ.
    EXPECT_TRUE(list[3]->isSame(*list[4]));
    EXPECT_EQ(ulvo::toUtf8(list[5]->name()), "RK2 on " + a);
    EXPECT_EQ(ulvo::toUtf8(list[8]->name()), "KPD Pro 1.2 on " + a);
    EXPECT_EQ(ulvo::toUtf8(list[10]->name()), "MZ90 A (M1)");
    EXPECT_NE(dynamic_cast<const ryn::LoggerFactoryMZ90*>(list[10].get()), nullptr);
    EXPECT_NE(dynamic_cast<const ryn::LoggerFactoryEthernet*>(list[11].get()), nullptr);
    // The full search never picks a family class for a display logger.
    EXPECT_EQ(typeid(*list[1]), typeid(ryn::LoggerFactoryDispLogger));
}

TEST_F(FinderTest, SchemaBasedSearchKeepsKpdDrivesAndEthernetDevicesThatSaySo)
{
    // Of the two announcements, the one made with 0 is left out and the one made with 3 is kept.
    announceEthernet(5, 0);
    announceEthernet(6, 3);
    ftdiPorts = {{"MZ90 A", "M1"}};
    (*ftdi).addChip("RK1 Data Logger", "AB12");
    addUsb(1, u"PX10");
    addDrive({"rk3_info.txt"});
    // The rk2 marker beside the KPD one gives no entry in this search.
    const std::string kpd = addDrive({"rk2_info.txt", "kpd_info.kpi"});
    ryn::LoggerFactoryList list;
    ryn::findLoggers(list, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(ulvo::toUtf8(list[0]->identity()), "KPD/" + upper(kpd));
    EXPECT_NE(list[1]->identity().find(L"6"), ulvo::String::npos);
    // The port description is address, port, serial number and the announced value, parted by
    // semicolons. Serial 6 was announced second, hence index 1.
    EXPECT_EQ(dynamic_cast<const ryn::LoggerFactoryEthernet&>(*list[1]).portDevice(),
              L"127.0.0.1;" + ulvo::String::number(listener->ecus()[1].port) + L";6;3");
}

TEST_F(FinderTest, DriveMarkersAreFoundInAnyCaseAndVanishedRootsGiveNothing)
{
    const std::string a = addDrive({"rk99log.VMF", "RK2_INFO.TXT", "Kpd_Info.KPI"});
    // A root that does not exist, listed next to a real one; the search must pass over it and
    // still return the real drive's three loggers.
    roots.push_back(a + "/gone");
    platform::setDriveRootsForTest(roots);
    ryn::LoggerFactoryList list;
    ryn::findLoggers(list, false);
    EXPECT_EQ(identities(list),
              (std::vector<std::string>{"RK99/" + upper(a), "RK2/" + upper(a), "KPD/" + upper(a)}));
    EXPECT_EQ(ryn::makeKpdFactory(text(a + "/gone")), nullptr);
}

TEST_F(FinderTest, KpdNamesComeFromTheInformationFileCleaned)
{
    // The first line is the name and the Version line is added to it. An empty first line gives
    // the fixed name without a version. Control bytes such as 0x01, 0x1B and 0x7F are dropped
    // while the tags stay, and 70 characters are cut to 64 before the version is added.
    const struct
    {
        // One literal is split after \x1b because the escape would otherwise take the following D
        // as a further hex digit.
        std::string info;
        std::string name;
    } cases[] = {
        {"\nVersion: 1.2\n", "ULVO Logger"},
        {"KPD Pro\nVersion: 1.2\n", "KPD Pro 1.2"},
        {"<b>K\x01P\x1b"
         "D</b>\nVersion: 3\x7f\n",
         "<b>KPD</b> 3"},
        {std::string(70, 'x') + "\nVersion: 1\n", std::string(64, 'x') + " 1"},
    };
    for (const auto& c : cases)
    {
        // Set before addDrive, which writes the information file of the new drive.
        kpdInfo = c.info;
        const std::string root = addDrive({"kpd_info.kpi"});
        const auto factory = ryn::makeKpdFactory(text(root));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(ulvo::toUtf8(factory->name()), c.name + " on " + root);
    }
}

// Name and code are equal, so the device path alone tells the two apart.
TEST_F(FinderTest, IdenticalPx10sAreTwoLoggers)
{
    addUsb(1, u"PX10", "/dev/bus/usb/001/002");
    addUsb(1, u"PX10", "/dev/bus/usb/001/003");
    ryn::LoggerFactoryList list;
    ryn::findLoggers(list, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0]->isSame(*list[1]));
}

TEST_F(FinderTest, SingleDeviceLookups)
{
    (*ftdi).addChip("RK1 Data Logger", "AB12");
    ftdiPorts = {{"MZ90 A", "M1"}, {"MZ90 B", "M2"}};
    addUsb(25, u"NWS4 Pro", "/dev/bus/usb/001/025");
    addUsb(30, u"HV30", "/dev/bus/usb/001/030");
    addUsb(1, u"PX10", "/dev/bus/usb/001/001");
    announceEthernet(77, 0);

    const auto rk1 = ryn::findRk1Factory(L"USB\\VID_0403&PID_6001\\AB12");
    ASSERT_NE(rk1, nullptr);
    EXPECT_EQ(ulvo::toUtf8(rk1->identity()), "RK1/rk1 data logger/ab12");
    // Two ports are present; the serial number after the second backslash picks M2.
    const auto mz90 = ryn::findMz90Factory(L"USB\\VID_0403&PID_6001\\M2");
    ASSERT_NE(mz90, nullptr);
    EXPECT_EQ(ulvo::toUtf8(mz90->name()), "MZ90 B (M2)");
    // An instance id without two backslashes names no serial number.
    for (const wchar_t* id : {L"", L"AB12", L"USB\\AB12", L"M2"})
    {
        EXPECT_EQ(ryn::findRk1Factory(id), nullptr) << id;
        EXPECT_EQ(ryn::findMz90Factory(id), nullptr) << id;
    }
    // The lookup minds the case of the serial number, although the identity is written in lower
    // case.
    EXPECT_EQ(ryn::findRk1Factory(L"USB\\VID_0403&PID_6001\\ab12"), nullptr);

    const auto px10 = ryn::findPx10Factory();
    ASSERT_NE(px10, nullptr);
    EXPECT_EQ(ulvo::toUtf8(px10->name()), "PX10");
    // Unlike the full search, the lookup by code returns the family class: code 30 is an HV34 here
    // and a plain display logger there.
    EXPECT_EQ(typeid(*ryn::findDisplayLoggerFactory(25)), typeid(ryn::LoggerFactoryNWS4));
    EXPECT_EQ(typeid(*ryn::findDisplayLoggerFactory(30)), typeid(ryn::LoggerFactoryHV34));
    // No device with code 21 was added.
    EXPECT_EQ(ryn::findDisplayLoggerFactory(21), nullptr);

    const ulvo::String port = ulvo::String::number(listener->ecus()[0].port);
    EXPECT_NE(ryn::findEthernetFactory(L"127.0.0.1;" + port + L";77;0"), nullptr);
    // Nothing was announced from this address and port, yet the device is found by serial 77. The
    // right address with serial 78 finds nothing.
    EXPECT_NE(ryn::findEthernetFactory(L"10.0.0.9;1;77;0"), nullptr);
    EXPECT_EQ(ryn::findEthernetFactory(L"127.0.0.1;" + port + L";78;0"), nullptr);
    EXPECT_EQ(ryn::findEthernetFactory(L"127.0.0.1"), nullptr);
}

// Empty parts count: a\\c\d splits into a, nothing, c and d, so the third is c. Fewer than three
// parts and an empty third part both give an empty text.
TEST(ThirdField, SplitsKeepingEmptyParts)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* third;
    } cases[] = {
        {L"", L""},           {L"a\\b", L""},   {L"a\\b\\c", L"c"},
        {L"a\\\\c\\d", L"c"}, {L"a\\b\\", L""}, {L"\\\\x", L"x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::thirdField(c.text, L'\\'), c.third) << c.text;
}

} // namespace
