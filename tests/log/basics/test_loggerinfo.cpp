/*
 * Checks how the text describing a logger is parsed into a LoggerInfo and which page and ECC sizes
 * count as valid geometry. Most tests pass whole texts through loggerInfoOf; one calls
 * parseLoggerInfo directly because its fields must already hold values. The last test exercises
 * splitKeyValue alone, on single lines.
 */
#include "log_loggerinfo.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

ryn::LoggerInfo loggerInfoOf(const wchar_t* text)
{
    // Both sizes start at 1, unlike the 2048 and 0 expected after a text without size lines, so a
    // parse that left them alone would show up.
    ryn::LoggerInfo info;
    info.pageSize = 1;
    info.eccSize = 1;
    ryn::parseLoggerInfo(info, text);
    return info;
}

} // namespace

TEST(LoggerInfo, ReadsKeysCrLfAndLfAlike)
{
    for (const wchar_t* text :
         {L"Logger X\r\nSerial Number: 1234\r\nversion: 2.10\r\nPageSize: 0x1000\r\neccsize: 64\r\n"
          L"odometer km: 1234.5\r\nkpr: yes\r\nrecord max: 4294967297\r\n",
          L"Logger X\nSerial Number: 1234\nversion: 2.10\nPageSize: 0x1000\neccsize: 64\n"
          L"odometer km: 1234.5\nkpr: yes\nrecord max: 4294967297\n"})
    {
        const ryn::LoggerInfo info = loggerInfoOf(text);
        EXPECT_EQ(info.titleLine, "Logger X");
        EXPECT_EQ(info.serialNumber, "1234");
        EXPECT_EQ(info.version, "2.10");
        EXPECT_EQ(info.pageSize, 4096u);
        EXPECT_EQ(info.eccSize, 64u);
        EXPECT_EQ(info.odometerKm, 1234.5);
        EXPECT_TRUE(info.hasRunsFile);
        // 4294967297 is 2^32 + 1, so the unsigned field wraps to 1 instead of clamping or failing.
        EXPECT_EQ(info.recordMax, 1u);
        EXPECT_TRUE(info.hasValidGeometry());
    }
}

TEST(LoggerInfo, TitleOnlyAndSkippedLines)
{
    // The first line is the title even when it looks like a key, so serialNumber stays empty.
    const ryn::LoggerInfo title = loggerInfoOf(L"serial number: 5");
    EXPECT_EQ(title.titleLine, "serial number: 5");
    EXPECT_EQ(title.serialNumber, "");
    EXPECT_EQ(title.pageSize, 2048u);
    EXPECT_EQ(title.eccSize, 0u);

    // "version:" with nothing after the colon keeps "old", while "identity:" followed by blanks
    // clears "id". Keys must match whole, so "serial numbers" sets nothing, and words in numeric
    // fields read as 0.
    ryn::LoggerInfo kept;
    kept.version = "old";
    kept.identity = "id";
    ryn::parseLoggerInfo(kept,
                         L"T\nversion:\nserial numbers: 9\nidentity:   \nlife timer: many\npagesize: abc");
    EXPECT_EQ(kept.version, "old");
    EXPECT_EQ(kept.serialNumber, "");
    EXPECT_EQ(kept.identity, "");
    EXPECT_EQ(kept.lifeTimer, 0u);
    EXPECT_EQ(kept.pageSize, 0u);
    EXPECT_FALSE(kept.hasValidGeometry());
    EXPECT_THROW(loggerInfoOf(L""), ulvo::Exception);
}

TEST(LoggerInfo, RunsFileFlagAndGeometry)
{
    const std::pair<const wchar_t*, bool> flags[] = {{L"Y", true},    {L"true", true}, {L"1", true},
                                                     {L"0x10", true}, {L"no", false},  {L"N", false},
                                                     {L"0", false},   {L"x", false}};
    for (const auto& [value, expected] : flags)
    {
        const std::wstring text = std::wstring(L"T\nkpr: ") + value;
        EXPECT_EQ(loggerInfoOf(text.c_str()).hasRunsFile, expected) << value;
    }
    EXPECT_FALSE(loggerInfoOf(L"T\npagesize: 255").hasValidGeometry());
    // 1048576 is the largest page size accepted, and the ECC size must stay below the page size:
    // 1048575 passes here, 512 with 512 fails.
    EXPECT_TRUE(loggerInfoOf(L"T\npagesize: 1048576\neccsize: 1048575").hasValidGeometry());
    EXPECT_FALSE(loggerInfoOf(L"T\npagesize: 1048577").hasValidGeometry());
    EXPECT_FALSE(loggerInfoOf(L"T\npagesize: 512\neccsize: 512").hasValidGeometry());
}

TEST(LoggerInfo, SplitKeyValue)
{
    const ryn::KeyValue pair = ryn::splitKeyValue("  key one : value: more  ");
    EXPECT_EQ(pair.key, "key one");
    EXPECT_EQ(pair.value, "value: more");
    EXPECT_TRUE(pair.hasValue);
    const ryn::KeyValue blank = ryn::splitKeyValue("key:  ");
    EXPECT_TRUE(blank.hasValue);
    EXPECT_EQ(blank.value, "");
    EXPECT_FALSE(ryn::splitKeyValue("key:").hasValue);
    EXPECT_FALSE(ryn::splitKeyValue("no colon").hasValue);
    // The explicit length keeps the NUL inside the string; the value must still end there, giving
    // "b" and not "b\0c".
    EXPECT_EQ(ryn::splitKeyValue(std::string("a:b\0c", 5)).value, "b");
}
