// The byte layouts of the display loggers' link that no device reply shows on its own.
#include "logger_displayformat.h"

#include "test_sandbox.h"

#include "ulvo_datetime.h"
#include "ulvo_pageecc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

namespace
{

TEST(DisplayFirmwarePacket, NameAndVersionComeFromTheFileNameCutOrPadded)
{
    struct Case
    {
        const wchar_t* path;
        // Eight characters of name, then five of version.
        const char* fields; // bytes 1 to 13
    };
    // The last hyphen divides name and version, so "a-b-c" gives "a-b" and "c". Without a hyphen
    // both fields get fixed texts, but empty parts around a hyphen become blanks. Each character
    // outside ASCII turns into one question mark, which keeps the columns in place.
    const Case cases[] = {
        {L"/fw/dash-1.02.bin", "dash    1.02 "},
        {L"/fw/plain.bin", "UNKNOWN -----"},
        {L"/fw/averylongname-1.2.3.4.5.bin", "averylon1.2.3"},
        {L"/fw/a-b-c.bin", "a-b     c    "},
        {L"/fw/d\u00e4sh\u4e2d-\u00e9.bin", "d?sh?   ?    "},
        {L"/fw/-.bin", "             "},
    };
    for (const Case& c : cases)
    {
        const ryn::display::Packet packet = ryn::display::firmwarePacket(c.path);
        EXPECT_EQ(packet[0], 1);
        EXPECT_EQ(std::string(packet.begin() + 1, packet.begin() + 14), c.fields) << c.fields;
        // Bytes 16 to 19 carry the file size in a real upload; this function leaves them zero for
        // the link to fill.
        EXPECT_EQ(std::string(packet.begin() + 14, packet.end()), std::string(6, '\0'));
    }
}

TEST(DisplayGeometry, OnlyPagesTheEccCheckAndOneTransferCanTakeAreDownloaded)
{
    struct Case
    {
        std::uint32_t data;
        std::uint32_t ecc;
        bool valid;
    };
    // Codes take 3 bytes per 256 bytes of data, so 2048 needs 24, 512 needs 6 and 65536 needs 768.
    // Without codes a page of 1000 will do, but with them it does not divide into blocks. In the
    // last case a 32-bit sum of both sizes would wrap to 2032 and look small.
    const Case cases[] = {
        {2048, 24, true},
        {2048, 0, true},
        {1000, 0, true},
        {512, 6, true},
        {0, 0, false},
        {0, 24, false},
        {1000, 24, false},
        {2048, 23, false},
        {65536, 768, true},
        {65537, 0, false},
        {2048, 0xFFFFFFF0u, false},
    };
    for (const Case& c : cases)
    {
        // The function returns a text for a bad geometry and nothing for a good one.
        const auto error = ryn::display::geometryError({c.data, c.ecc});
        EXPECT_EQ(!error.has_value(), c.valid) << c.data << " " << c.ecc;
        if (error)
        {
            EXPECT_EQ(ulvo::toUtf8(*error), "Invalid logger geometry: page size " + std::to_string(c.data) +
                                                ", ECC size " + std::to_string(c.ecc));
        }
    }
}

} // namespace

namespace
{

// Against the C library's own conversion of every hour of ordinary days and of the days the
// offset changes, in zones on both sides of UTC; the hour that does not exist is left out.
TEST(DisplayRunStart, LocalStartsBecomeUtcAsTheCLibraryConvertsThem)
{
    testsupport::ScopedEnvironment zone;
    for (const char* name : {"Europe/London", "America/New_York", "Australia/Sydney", "UTC"})
    {
        zone.set("TZ", name);
        ::tzset();
        // Made after tzset() and anew for each zone, so the converter works under the zone being
        // tested.
        ryn::display::LocalStartConverter clock;
        // In 2025 the clocks change on 30 March and 26 October in London, 9 March and 2 November
        // in New York, and 6 April in Sydney; 15 July is an ordinary day.
        for (const auto& [month, day] : {std::pair{3, 30}, {3, 9}, {10, 26}, {11, 2}, {4, 6}, {7, 15}})
            for (std::uint8_t hour = 0; hour < 24; ++hour)
            {
                // The record starts with the year since 2000, month, day, hour, minute and second;
                // the remaining six bytes stay zero here.
                const std::uint8_t record[12] = {25, std::uint8_t(month), std::uint8_t(day), hour, 30, 15};
                ulvo::SYSTEMTIME local{};
                local.wYear = 2025;
                local.wMonth = static_cast<std::uint16_t>(month);
                local.wDay = static_cast<std::uint16_t>(day);
                local.wHour = hour;
                local.wMinute = 30;
                local.wSecond = 15;
                const ulvo::SYSTEMTIME expected = ulvo::localToUtc(local);
                // An hour skipped by the clock change does not survive the way to UTC and back. In
                // London 01:30 on 30 March is such a time.
                if (ulvo::utcToLocal(expected).wHour != hour)
                    continue;
                const ulvo::SYSTEMTIME got = clock.toUtc(record);
                EXPECT_TRUE(got.wYear == expected.wYear && got.wMonth == expected.wMonth &&
                            got.wDay == expected.wDay && got.wHour == expected.wHour &&
                            got.wMinute == expected.wMinute && got.wSecond == expected.wSecond)
                    << name << " " << month << "-" << day << " " << int(hour) << ": " << got.wDay << " "
                    << got.wHour << " vs " << expected.wDay << " " << expected.wHour;
            }
    }
    // The C library keeps its zone until the next tzset(), so both steps are needed to free later
    // tests from the last zone.
    zone.unset("TZ");
    ::tzset();
}

} // namespace

namespace
{

// Pages with their codes from the library's own writer; the check reports by page number.
TEST(DisplayPageCheck, RepairsAndReportsByPageAndSkipsPagesWithoutCodes)
{
    const ryn::display::PageGeometry withCodes{512, 6};
    std::vector<std::uint8_t> chunk(withCodes.chunkBytes());
    for (std::size_t p = 0; p < 4; ++p)
    {
        std::uint8_t* page = chunk.data() + p * withCodes.stride();
        for (std::uint32_t i = 0; i < withCodes.data; ++i)
            page[i] = static_cast<std::uint8_t>(p * 31 + i);
        // Each block of 256 data bytes has 3 code bytes behind the page's data: the codes of block
        // 1 start at byte 515 of the page.
        for (std::uint32_t block = 0; block < 2; ++block)
            ulvo::computeBlockEcc(page + block * 256, page + withCodes.data + block * 3);
    }
    const std::vector<std::uint8_t> clean = chunk;
    // One wrong bit in the second block of page 1, which its code can repair.
    chunk[1 * withCodes.stride() + 300] ^= 0x04;
    // Two wrong bits in the same block of page 3 are more than the code can repair.
    chunk[3 * withCodes.stride() + 10] ^= 0x01;
    chunk[3 * withCodes.stride() + 11] ^= 0x01;
    std::vector<ryn::display::PageFinding> findings;
    // The first page counts as number 40, so the damaged pages 1 and 3 are reported as 41 and 43.
    // Pages without errors give no finding.
    ryn::display::checkPages(chunk.data(), 4, withCodes, 40, findings);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].page, 41u);
    EXPECT_EQ(findings[0].check, ulvo::kEccCorrected);
    EXPECT_EQ(findings[1].page, 43u);
    EXPECT_EQ(findings[1].check, ulvo::kEccUncorrectable);
    // Page 1 must be restored exactly and its neighbours left alone; page 3 is not compared
    // because it stays damaged.
    EXPECT_TRUE(std::equal(clean.begin(), clean.begin() + 3 * withCodes.stride(), chunk.begin()));

    findings.clear();
    // With an ECC size of zero there is nothing to check against, so even the bytes still damaged
    // in page 3 go unreported.
    ryn::display::checkPages(chunk.data(), 4, {2048, 0}, 0, findings);
    EXPECT_TRUE(findings.empty());
}

} // namespace
