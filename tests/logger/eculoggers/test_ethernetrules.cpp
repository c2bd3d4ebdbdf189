#include "eculoggers_ethernetrules.h"

#include "ulvo_exception.h"
#include "ulvocom_portlist.h"

#include <gtest/gtest.h>

namespace
{

ulvo::String portXml(const char* device)
{
    ulvocom::PortDescriptor port;
    port.type = 7;
    port.name = L"Ethernet ECU";
    port.dev = ulvo::String(device);
    port.ecuFlag = true;
    return ulvocom::PortList::toXml(port);
}

TEST(EthernetRules, TheFormatsNumberInTheFourthFieldMarksASchemaLogger)
{
    struct Case
    {
        const char* device;
        bool schema;
    };
    const Case cases[] = {
        {"10.0.0.5;37373;1234;3", true},   {"10.0.0.5;37373;1234;2", false},
        {"10.0.0.5;37373;1234", false},    {"10.0.0.5;37373;1234;31;x", true},
        {"10.0.0.5;37373;1234;0x3", true}, {"10.0.0.5;37373;1234;0xA", false},
        {"10.0.0.5;37373;1234;0xb", true}, {"10.0.0.5;37373;1234;v3", false},
        {"10.0.0.5;37373;1234;", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(ryn::isSchemaLoggerIdentity(portXml(c.device)), c.schema);
        EXPECT_EQ(ryn::isSchemaLoggerIdentity(ulvo::String(c.device)), c.schema);
    }
}

TEST(EthernetRules, TheSerialNumberReadsTheFirstFourBytesMostSignificantFirst)
{
    EXPECT_EQ(ryn::ecuSerialNumberText({1, 2, 3, 4, 5}), "16909060");
    EXPECT_EQ(ryn::ecuSerialNumberText({0xFF, 0xFF, 0xFF, 0xFF}), "4294967295");
    EXPECT_EQ(ryn::ecuSerialNumberText({1, 0}), "256");
    EXPECT_EQ(ryn::ecuSerialNumberText({}), "");
}

ryn::LogRunList runsOf(std::size_t count)
{
    ryn::LogRunList list;
    for (std::size_t i = 0; i < count; ++i)
    {
        ryn::LogRunItem run;
        run.number = std::int32_t(i + 1);
        run.dataStart = 1000 * i;
        // Holds the run's length.
        run.dataEnd = 100 + i;
        list.runs.push_back(run);
    }
    return list;
}

TEST(EthernetRules, ChosenRunsAreReadInTheirOrderByPositionAndOthersSkipped)
{
    const std::vector<ryn::EthernetRunRead> reads =
        ryn::planEthernetRunReads(runsOf(8), {7, 2, 8, -1, 100}, 1000);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].run, 7);
    EXPECT_EQ(reads[0].start, 7000u);
    EXPECT_EQ(reads[0].length, 107u);
    EXPECT_EQ(reads[0].prefix, L"kpd_007");
    EXPECT_EQ(reads[1].run, 2);
    EXPECT_EQ(reads[1].prefix, L"kpd_002");
    EXPECT_TRUE(ryn::planEthernetRunReads(runsOf(3), {3}, 1000).empty()) << "a run equal to the count";
}

TEST(EthernetRules, AnOverlongListOrRunIsRefused)
{
    struct Case
    {
        const char* name;
        std::size_t runs;
        std::uint64_t maxBytes;
        const char* text;
    };
    const Case cases[] = {
        {"list of 65,536", ryn::kMaxEthernetRuns + 1, 1000, "Download length 65536 is too large."},
        {"run over the cap", 3, 101, "Download length 102 is too large."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            ryn::planEthernetRunReads(runsOf(c.runs), {0, 2}, c.maxBytes);
            ADD_FAILURE() << "accepted";
        }
        catch (const ulvo::Exception& error)
        {
            EXPECT_EQ(error.message().utf8_string(), c.text);
        }
    }
    EXPECT_EQ(ryn::planEthernetRunReads(runsOf(ryn::kMaxEthernetRuns), {0}, 1000).size(), 1u);
}

} // namespace
