/*
 * Checks the version details read from the running program, from other files and from a record
 * built by hand. A reader is obtained from ofModule or ofFile and handed back through release, or
 * lives on the stack. The four version numbers are compared in the order major, minor, patch,
 * build, although the fixed block stores the last two the other way round.
 */
#include "string_printer.h"

#include <gtest/gtest.h>

#include "ulvo_fs_file.h"
#include "ulvo_versioninfo.h"

namespace
{

using ulvo::FileVersionInfo;
using ulvo::String;
using ulvo::VersionInfo;

TEST(VersionInfo, TheRunningProgramCarriesTheCompiledRecord)
{
    const ulvo::VersionRecord& record = ulvo::compiledVersionRecord();
    FileVersionInfo* reader = VersionInfo::ofModule();
    ASSERT_TRUE(reader->valid());
    EXPECT_EQ(
        (std::array<int, 4>{int(record.major), int(record.minor), int(record.patch), int(record.build)}),
        VersionInfo::fileVersion(reader));
    EXPECT_EQ(0x0409, reader->language());
    EXPECT_EQ(1200, reader->codePage());
    // The index equals the count, one past the last entry, and yields 0.
    EXPECT_EQ(0u, reader->translation(reader->translationCount()));
    EXPECT_TRUE(VersionInfo::legalNotice(reader).StartsWith(L"Copyright"));
    const String built = VersionInfo::buildDateTime(reader);
    // The expected shape is "YYYY-MM-DD HH:MM:SS UTC": 10 + 1 + 8 + 4 = 23 characters, with a dash
    // at index 4 and a colon at 13.
    EXPECT_TRUE(built.length() == 23 && built.EndsWith(L" UTC") && built[4] == L'-' && built[13] == L':')
        << built;
    EXPECT_EQ(String("%0.%1.%2.%3")
                  .arg(record.major)
                  .arg(record.minor)
                  .arg(record.patch)
                  .arg(record.build)
                  .toString(),
              reader->stringValue(L"FileVersion"));
    // An unknown or empty key gives an empty text, not a failure.
    EXPECT_EQ(String(), reader->stringValue(L"NoSuchValue"));
    EXPECT_EQ(String(), reader->stringValue(L""));
    VersionInfo::release(reader);
    // Releasing null is allowed.
    VersionInfo::release(nullptr);

    FileVersionInfo own;
    EXPECT_TRUE(own.load(ulvo::fs::executablePath()));
}

// A reader comes back even for a missing file or an empty path, so callers test valid() and not
// the pointer, and still release it. Its queries answer zeros and empty texts.
TEST(VersionInfo, OtherFilesAreNotValid)
{
    for (const char* path : {"/bin/sh", "/no/such/file", ""})
    {
        FileVersionInfo* reader = VersionInfo::ofFile(path);
        EXPECT_FALSE(reader->valid()) << path;
        EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), VersionInfo::fileVersion(reader)) << path;
        EXPECT_EQ(String(), VersionInfo::legalNotice(reader));
        EXPECT_EQ(String(), VersionInfo::buildDateTime(reader));
        EXPECT_EQ(0, reader->language());
        EXPECT_EQ(0, reader->translationCount());
        VersionInfo::release(reader);
    }
}

TEST(VersionInfo, BuildNumberSitsInTheHighWord)
{
    FileVersionInfo reader;
    reader.loadRecord({3, 1, 20, 500, "", ""});
    // Major 3 in the high word and minor 1 in the low word give 0x00030001. The second half holds
    // build 500 above patch 20, and fileVersion swaps these two back.
    EXPECT_EQ(0x00030001u, reader.fixedInfo().fileVersionMS);
    EXPECT_EQ(500u << 16 | 20u, reader.fixedInfo().fileVersionLS) << "shows as 3.1.500.20";
    EXPECT_EQ((std::array<int, 4>{3, 1, 20, 500}), VersionInfo::fileVersion(&reader));
    EXPECT_EQ(FileVersionInfo::kSignature, reader.fixedInfo().signature);
    // The block has a fixed binary layout of thirteen 32-bit fields, so a new or wider member
    // would break it.
    static_assert(sizeof(ulvo::FixedFileInfo) == 52);
    reader.reset();
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), VersionInfo::fileVersion(&reader));
}

} // namespace
