// The RK3-family source numbering and the logger's XCP/CCP rules.
#include "vmf_rk3setuplayout.h"

#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

template<class T>
void put(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item appendChild(BL5_Item parent, std::uint16_t tid)
{
    BL5_appendItems(parent, tid, 1);
    return BL5_getItem(parent, tid, BL5_getItemCount(parent, tid) - 1);
}

class Rk3Layout : public ::testing::Test
{
protected:
    Rk3Layout()
    {
        session.create();
        logger = appendChild(session.root(), 30);
    }

    BL5_Item source(const std::string& name, std::uint16_t kind)
    {
        BL5_Item item = appendChild(logger, 100);
        BL5_setUtf8(item, 1002, name.c_str());
        put<std::uint16_t>(item, 1051, kind);
        return item;
    }

    // An XCP (251) or CCP (250) measurement on a port, slave identifier standard.
    BL5_Item measurement(const std::string& name, std::uint16_t kind, std::uint8_t port, std::uint16_t slave,
                         std::uint16_t station = 0, std::uint16_t master = 0x700)
    {
        BL5_Item item = source(name, kind);
        put<std::uint8_t>(item, 6065, port);
        put<std::uint16_t>(item, 1059, static_cast<std::uint16_t>(slave << 5));
        BL5_Item protocol = appendChild(item, 240);
        put<std::uint16_t>(protocol, 1059, static_cast<std::uint16_t>(master << 5));
        put<std::uint16_t>(protocol, 1029, station);
        return item;
    }

    std::string loadError()
    {
        try
        {
            ryn::RK3SetupLayout layout;
            layout.load(logger);
        }
        catch (const ulvo::Exception& error)
        {
            return ulvo::toUtf8(error.message());
        }
        catch (const std::domain_error& error)
        {
            return error.what();
        }
        return "";
    }

    Brindle5::LegacySession session;
    BL5_Item logger = nullptr;
};

TEST_F(Rk3Layout, XcpRulesNameTheFirstSourceThatBreaksThem)
{
    measurement("ccp a", 250, 0, 0x600);
    measurement("ccp b", 250, 0, 0x600);
    measurement("xcp c", 251, 0, 0x601);
    EXPECT_EQ(loadError(), "Importing \"xcp c\": XCP and CCP modes can't be mixed on the same CAN port.");

    // The same protocols on different ports load.
    put<std::uint8_t>(BL5_getItem(logger, 100, 2), 6065, 1);
    EXPECT_EQ(loadError(), "");

    measurement("ccp d", 250, 0, 0x600, 0, 0x701);
    EXPECT_EQ(loadError(), "Importing \"ccp d\": Only 1 XCP/CCP master ID is supported per CAN port.");
}

TEST_F(Rk3Layout, OneStationPerSlaveIdentifier)
{
    measurement("one", 250, 0, 0x600, 1);
    measurement("two", 250, 0, 0x600, 2);
    EXPECT_EQ(loadError(), "Importing \"two\": Multiple station IDs per slave CAN ID are not supported.");
}

TEST_F(Rk3Layout, PortTwoIsRefused)
{
    measurement("far", 250, 2, 0x600);
    EXPECT_EQ(loadError(), "Invalid can port index");
}

TEST_F(Rk3Layout, XcpSourcesAreNumberedBySlaveIdentifierPortByPort)
{
    measurement("late", 251, 0, 0x7E2);
    measurement("early", 251, 0, 0x7E0);
    measurement("other port", 251, 1, 0x600);
    ryn::RK3SetupLayout layout;
    layout.load(logger);
    ASSERT_EQ(layout.xcpSources, (std::vector<std::uint32_t>{1, 0, 2}));
    EXPECT_EQ(layout.sources[1].index, 0u);
    EXPECT_EQ(layout.sources[0].index, 1u);
    EXPECT_EQ(layout.sources[2].index, 2u);
    EXPECT_EQ(layout.sources[1].localIndex, 0u);
    EXPECT_EQ(layout.sources[0].localIndex, 1u);
    EXPECT_EQ(layout.sources[2].localIndex, 0u);
    EXPECT_EQ(layout.ports[0].xcpMode, 1);
    EXPECT_EQ(layout.ports[0].xcpMasterId, 0x700u);
    EXPECT_TRUE(layout.secondPortUsed());
}

TEST_F(Rk3Layout, RateRangeAndAnalogueMasks)
{
    {
        ryn::RK3SetupLayout layout;
        source("unrated", 0);
        layout.load(logger);
        EXPECT_EQ(layout.minRateIndex, 16);
        EXPECT_EQ(layout.maxRateIndex, 0);
    }
    for (int i = 0; i < 10; ++i)
        put<std::uint8_t>(source("a" + std::to_string(i), 3), 1083, 3);
    for (const auto& [name, code] : {std::pair{"a2", 7}, std::pair{"a5", 3}})
    {
        BL5_Item rate = appendChild(logger, 133);
        BL5_setUtf8(rate, 1002, name);
        put<std::uint8_t>(rate, 1050, static_cast<std::uint8_t>(code));
    }
    ryn::RK3SetupLayout layout;
    layout.load(logger);
    EXPECT_EQ(layout.minRateIndex, 3);
    EXPECT_EQ(layout.maxRateIndex, 7);
    EXPECT_EQ(layout.analogueMaskA, 0xFF);
    EXPECT_EQ(layout.analogueMaskB, 0x0F);
    EXPECT_EQ(layout.analogueSourceCount, 10u);
    EXPECT_EQ(layout.sources[10].index, 9u);
}

TEST_F(Rk3Layout, CanInputsAreNumberedOverBothPorts)
{
    source("p1 a", 2);
    source("p0 a", 0);
    source("p1 b", 2);
    source("p0 b", 0);
    ryn::RK3SetupLayout layout;
    layout.load(logger);
    EXPECT_EQ(layout.allCanInputs, (std::vector<std::uint32_t>{1, 3, 0, 2}));
    EXPECT_EQ(layout.sources[0].index, 2u);
    EXPECT_EQ(layout.sources[0].localIndex, 0u);
    EXPECT_EQ(layout.sources[2].index, 3u);
    EXPECT_EQ(layout.sources[2].localIndex, 1u);
    EXPECT_EQ(layout.sources[3].index, 1u);
}

TEST_F(Rk3Layout, ANullLoggerIsRefused)
{
    ryn::RK3SetupLayout layout;
    EXPECT_THROW(layout.load(nullptr), ulvo::Exception);
    EXPECT_THROW(layout.portLayout(2), std::domain_error);
}

} // namespace
