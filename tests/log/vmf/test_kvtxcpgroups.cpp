// The XCP and CCP measurements of a KVT setup grouped by slave identifier and station.
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogChannelInfo;
using ryn::LoggerSetupKvt;
using ryn::LoggerSetupXcpGroupModel;

// Makes CCP and XCP measurements and checks how a group model files them, proposes identifiers and
// names, and holds its members to one master identifier. Some tests build a model of their own and
// add channels straight to it; others use the models of the setup's ports, which addInput() fills.
// The default master is shared by all measurements that don't name one, because a model refuses a
// second.
LogChannelInfo::Ptr measurement(const wchar_t* name, bool ccp, std::uint32_t dto, std::uint16_t station,
                                std::uint32_t master = 0x7E8)
{
    auto made = LogChannelInfo::create();
    made->name = name;
    made->flags.ccp = ccp;
    made->flags.xcp = !ccp;
    made->address = dto;
    made->xcpStation = station;
    made->xcpId1 = master;
    return made;
}

// Each test gets a new type 30 setup. As a member it outlives the models that the tests create as
// locals.
class XcpGroups : public ::testing::Test
{
protected:
    void SetUp() override { setup.newSetup(30); }

    LoggerSetupKvt setup;
};

TEST_F(XcpGroups, CcpGroupsBySlaveAndStationXcpBySlaveAlone)
{
    LoggerSetupXcpGroupModel ccp(setup, ryn::XcpType::CCP, 0);
    const auto a = measurement(L"A", true, 0x7E1, 1);
    const auto b = measurement(L"B", true, 0x7E1, 2);
    const auto c = measurement(L"C", true, 0x7E1, 1);
    for (const auto& m : {a, b, c})
        ccp.addChannel(m);
    // a and c share slave 0x7E1 and station 1, while b differs in station only, so there are two
    // groups, with c second in the first.
    ASSERT_EQ(ccp.count(), 2);
    EXPECT_EQ(ccp.element(0)->channels().count(), 2);
    EXPECT_EQ(ccp.element(0)->channels().element(1), c);
    EXPECT_EQ(ccp.element(1)->stationId(), 2);
    EXPECT_EQ(ccp.traits().getDisplayText(ccp.element(1), 0), L"ID 0x7E1 (2)");
    ccp.element(0)->addChannel(a);
    EXPECT_EQ(ccp.channelCount(), 3u) << "a member is not added twice";

    LoggerSetupXcpGroupModel xcp(setup, ryn::XcpType::XCP, 0);
    xcp.addChannel(measurement(L"X", false, 0x7E1, 1));
    xcp.addChannel(measurement(L"Y", false, 0x7E1, 2));
    // For XCP the station plays no part: stations 1 and 2 fall into one group, and setting a CCP
    // station on it throws.
    ASSERT_EQ(xcp.count(), 1);
    EXPECT_EQ(xcp.traits().getDisplayText(xcp.element(0), 0), L"DTO 0x7E1");
    EXPECT_THROW(xcp.element(0)->setCcpStationId(4), ulvo::InternalException);
}

TEST_F(XcpGroups, NextSlaveIdentifier)
{
    LoggerSetupXcpGroupModel model(setup, ryn::XcpType::XCP, 0);
    EXPECT_EQ(model.nextDtoId(), 0x7E0u);
    model.addGroup();
    model.addGroup();
    // Each added group takes the next free identifier: 0x7E0, then 0x7E1, which leaves 0x7E2.
    EXPECT_EQ(model.element(1)->dtoId(), 0x7E1u);
    EXPECT_EQ(model.nextDtoId(), 0x7E2u);

    LoggerSetupXcpGroupModel wide(setup, ryn::XcpType::XCP, 0);
    wide.addChannel(measurement(L"W", false, 0x3FFFFFFF, 0));
    // The low 29 bits roll over from 0x1FFFFFFF to 0 while bit 29 stays set, so the result is
    // 0x20000000 and not 0x40000000.
    EXPECT_EQ(wide.nextDtoId(), 0x20000000u);
}

TEST_F(XcpGroups, NewChannelsAreNumberedAfterTheHighestOfTheirPort)
{
    LoggerSetupXcpGroupModel& model = setup.canPort(0).xcpGroups;
    for (const wchar_t* name : {L"XCP1.1", L"XCP1.4", L"XCP2.9", L"CCP 1.7x", L"Other"})
        setup.addInput(measurement(name, false, 0x7E0, 0));
    // Only XCP1.1 and XCP1.4 carry a number of the first port, so the highest is 4 and the new
    // channel becomes XCP1.5.
    EXPECT_EQ(model.highestChannelNumber(), 4) << "XCP2.9 is the second port's; CCP 1.7x spaces its port";
    LogChannelInfo::Ptr added = model.element(0)->addNewChannel();
    EXPECT_EQ(added->name, L"XCP1.5");
    EXPECT_EQ(added->sourceKind, 251);
    EXPECT_EQ(added->address, 0x7E0u);
    // All five inputs share the slave 0x7E0 and so one group; the new channel makes six.
    EXPECT_EQ(model.element(0)->channels().count(), 6);
    EXPECT_EQ(setup.findInput(L"XCP1.5"), added);
    EXPECT_EQ(model.channelCount(), 6u);

    // With port -1 the number follows the type directly, without a port and dot, so CCP12 counts
    // as 12.
    LoggerSetupXcpGroupModel portless(setup, ryn::XcpType::CCP, -1);
    portless.addChannel(measurement(L"CCP12", true, 0x700, 0));
    EXPECT_EQ(portless.highestChannelNumber(), 12);
}

TEST_F(XcpGroups, OneMasterIdentifierPerModel)
{
    LoggerSetupXcpGroupModel model(setup, ryn::XcpType::CCP, 1);
    model.addChannel(measurement(L"A", true, 0x7E1, 1, 0x100));
    const auto other = measurement(L"B", true, 0x7E2, 1, 0x200);
    try
    {
        model.addChannel(other);
        FAIL();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), L"XCP: Multiple master CAN IDs not supported");
    }
    EXPECT_EQ(model.count(), 1) << "nothing filed";
    // Changes the master of the members already filed as well, so the measurement refused before
    // now fits.
    model.setMasterId(0x200);
    EXPECT_EQ(model.element(0)->channels().element(0)->xcpId1, 0x200u);
    model.addChannel(other);
    EXPECT_EQ(model.count(), 2);
}

TEST_F(XcpGroups, ListenOnlyIsTheOptionBitOfThePort)
{
    LoggerSetupXcpGroupModel& second = setup.canPort(1).ccpGroups;
    EXPECT_FALSE(second.isListenOnly());
    second.setListenOnly(true);
    // Port 1 is bit 1 of the mask, value 2; port 0 has its own bit and stays off.
    EXPECT_EQ(setup.optionBlock().canListenOnlyMask, 2);
    EXPECT_TRUE(second.isListenOnly());
    EXPECT_FALSE(setup.canPort(0).ccpGroups.isListenOnly());
}

} // namespace
