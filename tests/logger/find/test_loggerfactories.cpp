// The factories' identities and the links they make while their logger is, or is no longer,
// within reach.
#include "eculoggers_ethernetecucomms.h"
#include "finder_fixture.h"

#include "logger_disploggercomms.h"
#include "logger_factory_drives.h"
#include "logger_factory_ports.h"
#include "logger_factory_usb.h"
#include "logger_findloggers.h"
#include "logger_kpdcomms.h"
#include "logger_px10comms.h"
#include "logger_rk1comms.h"
#include "logger_rk2comms.h"
#include "logger_rk3comms.h"
#include "logger_rk99comms.h"
#include "ulvocom_portlist.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>

namespace
{

using findtest::FinderTest;
using findtest::text;
using ryn::LoggerFactory;
using Factory = ulvo::RCPtr<const LoggerFactory>;

TEST(LoggerFactories, IdentitiesAndSameness)
{
    // The display name plays no part for drives: each matching drive pair is named x and y. RK99
    // leaves out the series as well, so 3 and 2 match. The kind does count, so RK2 and RK99 on one
    // card differ. For RK1, name and serial number are compared without regard to case.
    const struct
    {
        Factory a;
        Factory b;
        bool same;
    } cases[] = {
        // Drive roots compare in upper case, whatever case the search found them in.
        {new ryn::LoggerFactoryRK2(L"x", L"/media/card"), new ryn::LoggerFactoryRK2(L"y", L"/MEDIA/Card"),
         true},
        {new ryn::LoggerFactoryRK2(L"x", L"/media/card"), new ryn::LoggerFactoryRK99(L"x", L"/media/card", 3),
         false},
        {new ryn::LoggerFactoryRK99(L"x", L"/media/card", 3),
         new ryn::LoggerFactoryRK99(L"y", L"/media/card", 2), true},
        {new ryn::LoggerFactoryRK3(L"x", L"/media/s"), new ryn::LoggerFactoryVOREX3(L"x", L"/media/s"),
         false},
        {new ryn::LoggerFactoryKpdMassStorage(L"x", L"/media/s"),
         new ryn::LoggerFactoryKpdMassStorage(L"y", L"/media/S"), true},
        {new ryn::LoggerFactoryRK1(L"RK1 Data Logger", L"AB12"),
         new ryn::LoggerFactoryRK1(L"rk1 data logger", L"ab12"), true},
        {new ryn::LoggerFactoryPX10(L"PX10", L"/dev/A"),
         new ryn::LoggerFactoryDispLogger(L"PX10", L"/dev/A", 30), false},
        // The whole port description counts, in its case.
        {new ryn::LoggerFactoryMZ90(L"MZ90", L"M1", L"<port>MZ90;M1</port>"),
         new ryn::LoggerFactoryMZ90(L"MZ90", L"M2", L"<port>MZ90;M2</port>"), false},
        {new ryn::LoggerFactoryEthernet(L"e", L"d", L"<port>ECU</port>"),
         new ryn::LoggerFactoryEthernet(L"e", L"d", L"<port>ecu</port>"), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a->isSame(*c.b), c.same)
            << ulvo::toUtf8(c.a->identity()) << " " << ulvo::toUtf8(c.b->identity());
        // Asked the other way round too, as sameness must not depend on which factory is asked.
        EXPECT_EQ(c.b->isSame(*c.a), c.same);
    }
    // Kind, a slash, then the place. The double slash is the separator followed by the root's own
    // slash. Drive roots are put in upper case, USB names and paths in lower case.
    EXPECT_EQ(ryn::LoggerFactoryRK2(L"x", L"/media/card").identity(), L"RK2//MEDIA/CARD");
    EXPECT_EQ(ryn::LoggerFactoryRK1(L"RK1 Data Logger", L"AB12").identity(), L"RK1/rk1 data logger/ab12");
    EXPECT_EQ(ryn::LoggerFactoryPX10(L"PX10", L"/dev/Bus/1").identity(), L"PX10//dev/bus/1");
    // The root opened is the one found, not the upper-case one.
    EXPECT_EQ(ryn::LoggerFactoryRK2(L"x", L"/media/card").binding(), L"/media/card");
}

TEST(LoggerFactories, DisplayLoggerFamiliesByDeviceCode)
{
    // Codes 11 and 31 belong to one family, 26 and 43 to the other. Code 21 belongs to neither and
    // gets the plain class, yet it shows the HV34 picture.
    const struct
    {
        std::uint16_t code;
        // A reference, because type_info objects cannot be copied.
        const std::type_info& type;
        const wchar_t* icon;
    } cases[] = {
        {11, typeid(ryn::LoggerFactoryNWS4), L"icon_nws4.png"},
        {31, typeid(ryn::LoggerFactoryNWS4), L"icon_nws4.png"},
        {26, typeid(ryn::LoggerFactoryHV34), L"icon_hv34.png"},
        {43, typeid(ryn::LoggerFactoryHV34), L"icon_hv34.png"},
        {21, typeid(ryn::LoggerFactoryDispLogger), L"icon_hv34.png"},
    };
    for (const auto& c : cases)
    {
        const auto factory = ryn::makeDisplayLoggerFactory(L"Dash", L"/dev/x", c.code);
        EXPECT_EQ(typeid(*factory), c.type) << c.code;
        EXPECT_EQ(factory->icon().picture, c.icon);
        EXPECT_EQ(factory->deviceCode(), c.code);
    }
}

TEST_F(FinderTest, DriveLinksWhileTheRootIsThereAndNoneOnceItIsGone)
{
    // The drive has only the RK3 marker, yet all five kinds make a link below: the factories ask
    // for the root to be there and not for their own marker.
    const std::string root = addDrive({"rk3_info.txt"});
    const ulvo::String r = text(root);
    const struct
    {
        // The same factory objects are used before and after the folder is removed, so the table
        // has to outlive both loops.
        Factory factory;
        const std::type_info& link;
    } cases[] = {
        {new ryn::LoggerFactoryRK2(L"x", r), typeid(ryn::RK2Comms)},
        {new ryn::LoggerFactoryRK99(L"x", r, 2), typeid(ryn::RK99Comms)},
        {new ryn::LoggerFactoryRK3(L"x", r), typeid(ryn::RK3Comms)},
        {new ryn::LoggerFactoryVOREX3(L"x", r), typeid(ryn::VOREX3Comms)},
        {new ryn::LoggerFactoryKpdMassStorage(L"x", r), typeid(ryn::KpdMassStorageLoggerComms)},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<ryn::LoggerComms> comms = c.factory->createComms();
        ASSERT_NE(comms, nullptr) << ulvo::toUtf8(c.factory->identity());
        EXPECT_EQ(typeid(*comms), c.link);
        EXPECT_EQ(comms->factory().get(), c.factory.get());
    }
    // From here on the same factories must return null, which shows that the root is looked up at
    // each createComms() and not remembered from the first call.
    std::filesystem::remove_all(root);
    for (const auto& c : cases)
        EXPECT_EQ(c.factory->createComms(), nullptr) << ulvo::toUtf8(c.factory->identity());
    // Unbound, only the RK99 factory makes a link, for files copied off a logger earlier.
    EXPECT_EQ(ryn::LoggerFactoryRK2(L"x", L"").createComms(), nullptr);
    EXPECT_EQ(ryn::LoggerFactoryRK3(L"x", L"").createComms(), nullptr);
    // A link keeps a counted reference to its factory, so the one that succeeds has to be held by
    // an RCPtr. The RK2 and RK3 factories above can be temporaries because they make no link.
    const ulvo::RCPtr<ryn::LoggerFactoryRK99> unbound(new ryn::LoggerFactoryRK99(L"x", L"", 3));
    const auto raw = unbound->createComms();
    ASSERT_NE(raw, nullptr);
    // The series given to the factory is handed on to the link.
    EXPECT_EQ(raw->loggerType(), 3);
}

TEST_F(FinderTest, UsbLinksFindTheirDeviceAgainOrNone)
{
    (*ftdi).addChip("RK1 Data Logger", "AB12");
    // These two factories would have equal identities, but opening goes by the exact serial
    // number: AB12 is found and ab12 is not.
    const ulvo::RCPtr<ryn::LoggerFactoryRK1> rk1(new ryn::LoggerFactoryRK1(L"RK1 Data Logger", L"AB12"));
    const ulvo::RCPtr<ryn::LoggerFactoryRK1> otherRk1(new ryn::LoggerFactoryRK1(L"RK1 Data Logger", L"ab12"));
    EXPECT_NE(dynamic_cast<ryn::RK1Comms*>(rk1->createComms().get()), nullptr);
    EXPECT_EQ(otherRk1->createComms(), nullptr);

    // Plugged in again, the device's file name may have grown around the stored one.
    addUsb(1, u"PX10", "/dev/bus/usb/003/X/001/007");
    addUsb(30, u"HV30", "/dev/bus/usb/003/X/001/009");
    // The stored path has a small x where the device has a capital one, so the comparison must
    // ignore case.
    const ulvo::RCPtr<ryn::LoggerFactoryPX10> px10(
        new ryn::LoggerFactoryPX10(L"PX10", L"/dev/bus/usb/003/x/001/007"));
    // No device has a path with 001/008, so there is nothing to open.
    const ulvo::RCPtr<ryn::LoggerFactoryPX10> gone(
        new ryn::LoggerFactoryPX10(L"PX10", L"/dev/bus/usb/001/008"));
    // Only the tail of the device's path is stored; it is enough that the present path contains
    // it.
    const auto dash = ryn::makeDisplayLoggerFactory(L"HV30", L"001/009", 30);
    EXPECT_NE(dynamic_cast<ryn::PX10Comms*>(px10->createComms().get()), nullptr);
    EXPECT_EQ(gone->createComms(), nullptr);
    const auto dashLink = dash->createComms();
    // Asserted before the static_cast below, which would not notice a link of another class.
    ASSERT_NE(dynamic_cast<ryn::DispLoggerComms*>(dashLink.get()), nullptr);
    EXPECT_EQ(static_cast<ryn::DispLoggerComms&>(*dashLink).deviceCode(), 30);

    // A library that fails to list is a logger gone, not an exception.
    usb->available = false;
    (*ftdi).failList = true;
    // Both factories made a link a moment ago, so null can only come from the failed listing.
    EXPECT_EQ(px10->createComms(), nullptr);
    EXPECT_EQ(rk1->createComms(), nullptr);
}

TEST_F(FinderTest, PortLinksFindTheirPortAgainOrNone)
{
    ftdiPorts = {{"MZ90 A", "M1"}};
    announceEthernet(4711, 1);
    announceEthernet(4712, 0);
    ryn::LoggerFactoryList list;
    ryn::findLoggers(list, false);
    // Holds counted pointers to the MZ90 and Ethernet factories, picked by class so that the test
    // does not depend on their place in the list. One port and two announcements make three.
    std::vector<Factory> bound;
    for (const Factory& factory : list)
        if (dynamic_cast<const ryn::LoggerFactoryMZ90*>(factory.get()) ||
            dynamic_cast<const ryn::LoggerFactoryEthernet*>(factory.get()))
            bound.push_back(factory);
    ASSERT_EQ(bound.size(), 3u);
    std::vector<int> types;
    for (const Factory& factory : bound)
    {
        const std::unique_ptr<ryn::LoggerComms> comms = factory->createComms();
        ASSERT_NE(comms, nullptr) << ulvo::toUtf8(factory->identity());
        // Held counted: the link keeps a reference to the factory that made it.
        EXPECT_EQ(comms->factory().get(), factory.get());
        types.push_back(comms->loggerType());
    }
    // Sorted, so the check is on which types occur and not on the order of the search.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{29, 32, 33}));

    // Unplugged or no longer heard since the search: no link.
    ftdiPorts.clear();
    // Emptying the port list cuts off the MZ90; taking the listener away does the same for both
    // Ethernet factories, which were bound while it still knew their devices.
    ryn::setEthernetListener(nullptr);
    for (const Factory& factory : bound)
        EXPECT_EQ(factory->createComms(), nullptr) << ulvo::toUtf8(factory->identity());

    // Without a binding the link serves raw files and needs no port.
    for (const Factory& unbound : {Factory(new ryn::LoggerFactoryMZ90(L"MZ90", L"", L"")),
                                   Factory(new ryn::LoggerFactoryEthernet(L"EMS", L"", L""))})
        EXPECT_NE(unbound->createComms(), nullptr);
}

} // namespace
