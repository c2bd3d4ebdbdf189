#include <gtest/gtest.h>

#include <string>

#include "ulvo_firmware.h"

using ulvo::FirmwareVersion;

TEST(FirmwareVersion, ParsesMajorSeparatorMinor)
{
    const struct
    {
        const char* text;
        int major, minor;
        char separator;
    } cases[] = {
        {"02x16", 2, 16, 'x'}, {"V1.23", 1, 23, '.'},  {"1x5", 1, 5, 'x'},
        {"01x00", 1, 0, 'x'},  {"fw 3-07", 3, 7, '-'}, {"2147483647.2147483647", 2147483647, 2147483647, '.'},
    };
    for (const auto& c : cases)
    {
        const FirmwareVersion v(c.text);
        EXPECT_TRUE(v.isValid()) << c.text;
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.separator, c.separator) << c.text;
        EXPECT_EQ(v.text, c.text);
    }
}

TEST(FirmwareVersion, MalformedTextsAreInvalidWithNoText)
{
    for (const char* text : {"1.2.3", "1.2a", "12", "1.", "", "abc", "x16", "1.2 ", "2147483648.1",
                             "1.2147483648", "99999999999x1"})
    {
        const FirmwareVersion v(text);
        EXPECT_FALSE(v.isValid()) << text;
        EXPECT_EQ(v.major, -1) << text;
        EXPECT_EQ(v.minor, -1) << text;
        EXPECT_EQ(v.text, "") << text;
    }
    EXPECT_EQ(FirmwareVersion("1.2.3").separator, '.');
    EXPECT_FALSE(FirmwareVersion().isValid());
}

TEST(FirmwareVersion, Ordering)
{
    const FirmwareVersion v0216("02x16");
    EXPECT_LT(v0216, FirmwareVersion("02x17"));
    EXPECT_LT(FirmwareVersion("01x99"), v0216);
    EXPECT_LT(FirmwareVersion("1x99"), FirmwareVersion("2x0"));
    EXPECT_FALSE(v0216 < FirmwareVersion("2x16"));
    EXPECT_FALSE(FirmwareVersion("2x16") < v0216);
    // Equal numbers: the separator decides, as a signed character.
    EXPECT_LT(FirmwareVersion("1.5"), FirmwareVersion("1x5"));
    EXPECT_FALSE(FirmwareVersion("1x5") < FirmwareVersion("1.5"));
    EXPECT_LT(FirmwareVersion("1\xE9"
                              "5"),
              FirmwareVersion("1.5"));
}

TEST(FirmwareVersion, InvalidVersionsAreBelowEveryValidOneAndEqual)
{
    const FirmwareVersion zero("0.0");
    for (const char* text : {"1.2.3", "12", "", "1."})
    {
        const FirmwareVersion invalid(text);
        EXPECT_LT(invalid, zero) << text;
        EXPECT_FALSE(zero < invalid) << text;
        EXPECT_FALSE(invalid < FirmwareVersion("1.2a")) << text;
        EXPECT_FALSE(FirmwareVersion("1.2a") < invalid) << text;
    }
}
