#include "ulvocom_fivecharversion.h"

#include <gtest/gtest.h>

using ulvocom::FiveCharVersion;
using ulvocom::versionAtLeast;

TEST(FiveCharVersion, ParsesTwoDigitsAnySeparatorTwoDigits)
{
    FiveCharVersion version;
    ASSERT_TRUE(FiveCharVersion::parse("04S01", version));
    EXPECT_EQ(version.major, 4);
    EXPECT_EQ(version.letter, 'S');
    EXPECT_EQ(version.minor, 1);
    ASSERT_TRUE(FiveCharVersion::parse("99 00", version));
    EXPECT_EQ(version.letter, ' ');

    const FiveCharVersion before{7, 'q', 8};
    for (const char* bad : {"0400", "04S011", "0 S01", "04S0x", "", "a4S01"})
    {
        FiveCharVersion out = before;
        EXPECT_FALSE(FiveCharVersion::parse(bad, out)) << bad;
        EXPECT_EQ(out.major, 7);
        EXPECT_EQ(out.letter, 'q');
        EXPECT_EQ(out.minor, 8);
    }
}

TEST(FiveCharVersion, AtLeastComparesNumbersOnly)
{
    EXPECT_TRUE(versionAtLeast("03x00", "02S12"));
    EXPECT_FALSE(versionAtLeast("02S12", "03x00"));
    EXPECT_TRUE(versionAtLeast("03x05", "03x04"));
    EXPECT_FALSE(versionAtLeast("03x04", "03x05"));
    EXPECT_TRUE(versionAtLeast("03a04", "03z04"));
    EXPECT_TRUE(versionAtLeast("03z04", "03a04"));
    EXPECT_THROW(versionAtLeast("3x00", "02S12"), ulvocom::UlvoVersionParseException);
    EXPECT_THROW(versionAtLeast("03x00", "02S1 "), ulvocom::UlvoVersionParseException);
    try
    {
        versionAtLeast("", "00x00");
    }
    catch (const ulvocom::UlvoVersionParseException& e)
    {
        EXPECT_EQ(e.message(), "Invalid version string");
    }
}
