/*
 * Checks MemoryMappedFile on real files in a temporary folder: which byte ranges it maps, which it
 * refuses, and when its views go away. The fixture writes files with a computable byte pattern,
 * reads them back by ordinary streams for comparison, and counts live mappings through
 * /proc/self/maps, so released views are checked with the kernel and not just with the class.
 * Misuse, such as a misaligned offset or a second unmap, is expected to throw, while a range the
 * file cannot back gives a null view.
 */
#include "ulvo_mappedfile.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ulvo;
using ::testing::HasSubstr;
using ulvo::testing::thrownMessage;

namespace
{

class MemoryMappedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and that
        // string holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-mapped-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A file of `size` bytes that differ from position to position.
    std::string make(const std::string& name, std::size_t size, std::uint8_t seed = 0) const
    {
        std::vector<char> bytes(size);
        // i * 7 alone repeats after 256 bytes and would make all pages look alike. The i / 251
        // term shifts the pattern: byte 0 is 0 but byte 4096 is 16, so a view of the wrong page is
        // noticed. The seed sets files apart.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
        const std::string file = (folder / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return file;
    }

    static std::vector<std::uint8_t> contentOf(const std::string& file)
    {
        // istreambuf_iterator takes the raw bytes; formatted reading would skip those that look
        // like white space.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // How many of the process's mappings show the file.
    static int viewsOf(const std::string& file)
    {
        // The kernel lists one mapping per line with the path last. The leading space in the
        // comparison makes the whole path match, not just its tail.
        std::ifstream maps("/proc/self/maps");
        std::string line;
        int count = 0;
        while (std::getline(maps, line))
            count += line.ends_with(" " + file) ? 1 : 0;
        return count;
    }

    std::filesystem::path folder;
};

TEST_F(MemoryMappedFileTest, AWholeFileViewShowsItsBytes)
{
    const std::string file = make("data.bin", 3 * 4096 + 17);
    MemoryMappedFile mapped(file);
    EXPECT_EQ(mapped.size(), 3u * 4096 + 17);
    const auto* view = static_cast<const std::uint8_t*>(mapped.mapAll(false));
    ASSERT_NE(view, nullptr);
    const std::vector<std::uint8_t> expected = contentOf(file);
    EXPECT_EQ(std::vector<std::uint8_t>(view, view + mapped.size()), expected);
    // The sequential stream reads the same file.
    std::vector<std::uint8_t> streamed(16);
    mapped.stream().read(streamed.data(), 16);
    EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), expected.begin()));
}

TEST_F(MemoryMappedFileTest, ViewsStartAtTheGranularityAndEndAtTheFile)
{
    MemoryMappedFile mapped(make("data.bin", 2 * 4096 + 10));
    const std::uint64_t step = mapped.allocationGranularity();
    ASSERT_EQ(step, static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(mapped.alignDown(step + 5), step);
    EXPECT_EQ(mapped.alignDown(step), step);
    // A misaligned offset is a caller's mistake and throws, while the ranges past the end below
    // come back as null.
    EXPECT_THAT(toUtf8(thrownMessage<InternalException>([&] { mapped.map(100, 10, false); })),
                HasSubstr("MemoryMappedFile::map: Invalid offset alignment"));

    // Length 0 means up to the end of the file. With 4096-byte pages the view holds 10 bytes, and
    // tail[9] is the file's last byte, at 8201.
    const auto* tail = static_cast<const std::uint8_t*>(mapped.map(2 * step, 0, false));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[9], static_cast<std::uint8_t>((2 * step + 9) * 7 + (2 * step + 9) / 251));
    // 4096 + 4106 is 8202, exactly the file size, so this is the longest view allowed from here;
    // one byte more is refused.
    EXPECT_NE(mapped.map(step, step + 10, false), nullptr);
    // Past the end: the view is refused instead of handing out pages that kill on access.
    EXPECT_EQ(mapped.map(step, step + 11, false), nullptr);
    EXPECT_EQ(mapped.map(0, mapped.size() + 1, false), nullptr);
    // Length 0 does not help when the offset itself lies past the end.
    EXPECT_EQ(mapped.map(3 * step, 0, false), nullptr);
    EXPECT_EQ(mapped.map(3 * step, 1, false), nullptr);
}

TEST_F(MemoryMappedFileTest, AFileThatShrankGivesNoViewPastItsNewEnd)
{
    const std::string file = make("data.bin", 3 * 4096);
    MemoryMappedFile mapped(file);
    std::filesystem::resize_file(file, 4096);
    // The range is held against the file's present length, not just the one found at opening.
    // Pages past the new end could be mapped but would raise SIGBUS when touched.
    EXPECT_EQ(mapped.mapAll(false), nullptr);
    EXPECT_NE(mapped.map(0, 4096, false), nullptr);
}

TEST_F(MemoryMappedFileTest, AnEmptyFileOpensButHasNothingToMap)
{
    // Opening succeeds, as an empty file is valid; the error comes with the first attempt to map,
    // since mmap refuses a length of 0.
    MemoryMappedFile mapped(make("empty.bin", 0));
    EXPECT_EQ(mapped.size(), 0u);
    EXPECT_EQ(toUtf8(thrownMessage<Exception>([&] { mapped.mapAll(false); })),
              "MemoryMappedFile::map: File is zero size");
}

TEST_F(MemoryMappedFileTest, UnmappingTwiceIsAnError)
{
    const std::string file = make("data.bin", 5000);
    MemoryMappedFile mapped(file);
    void* view = mapped.mapAll(false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(viewsOf(file), 1);
    mapped.unmap(view);
    EXPECT_EQ(viewsOf(file), 0);
    // The address left the object's list of views with the first call, so the second one is
    // reported instead of reaching whatever may be mapped there by then.
    EXPECT_EQ(toUtf8(thrownMessage<InternalException>([&] { mapped.unmap(view); })), "Address is not mapped");
}

TEST_F(MemoryMappedFileTest, ClosingReleasesEveryView)
{
    const std::string file = make("data.bin", 4 * 4096);
    MemoryMappedFile mapped(file);
    // With 4096-byte pages the offsets are 0, 4096, 8192 and 12288; the remainder keeps them
    // inside the file where the granularity is larger.
    for (std::uint64_t i = 0; i < 4; ++i)
        ASSERT_NE(mapped.map(i * mapped.allocationGranularity() % mapped.size(), 100, false), nullptr);
    EXPECT_EQ(viewsOf(file), 4);
    mapped.closeMapping();
    EXPECT_EQ(viewsOf(file), 0);
    // closeMapping ends mapping but is not a full close: a request now gives null, whereas after
    // close() it throws and the size reads 0.
    EXPECT_EQ(mapped.mapAll(false), nullptr);
    mapped.close();
    EXPECT_EQ(mapped.size(), 0u);
    EXPECT_EQ(toUtf8(thrownMessage<InternalException>([&] { mapped.mapAll(false); })),
              "MemoryMappedFile::map: File is not open");
}

TEST_F(MemoryMappedFileTest, OpeningAgainSwitchesToTheNewFile)
{
    const std::string first = make("first.bin", 5000, 1);
    // Another size and another seed, so data left over from the first file cannot pass for the
    // second.
    const std::string second = make("second.bin", 7000, 2);
    MemoryMappedFile mapped(first);
    ASSERT_NE(mapped.mapAll(false), nullptr);
    mapped.open(second);
    // Opening another file unmaps the old views, so pointers into the first file must not be used
    // after this.
    EXPECT_EQ(viewsOf(first), 0);
    EXPECT_EQ(mapped.size(), 7000u);
    EXPECT_EQ(toUtf8(mapped.path()), second);
    const auto* view = static_cast<const std::uint8_t*>(mapped.mapAll(false));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(view, view + 7000), contentOf(second));
}

TEST_F(MemoryMappedFileTest, ACopyOnWriteViewLeavesTheFileAlone)
{
    const std::string file = make("data.bin", 5000);
    const std::vector<std::uint8_t> before = contentOf(file);
    {
        // The inner block destroys the mapping before the file is compared, so a write passed on
        // at unmapping would show as well.
        MemoryMappedFile mapped(file);
        auto* view = static_cast<std::uint8_t*>(mapped.mapAll(true));
        ASSERT_NE(view, nullptr);
        std::memset(view, 0xEE, 5000);
        EXPECT_EQ(view[4999], 0xEE);
    }
    EXPECT_EQ(contentOf(file), before);
}

TEST_F(MemoryMappedFileTest, AMissingFileCannotBeOpened)
{
    const std::string missing = (folder / "missing.bin").string();
    EXPECT_THAT(toUtf8(thrownMessage<WinApiException>([&] { MemoryMappedFile mapped(missing); })),
                HasSubstr("Failed to open file '" + missing + "'"));
    // An object that was never open goes through the same failure by open() and must still report
    // size 0.
    MemoryMappedFile mapped;
    EXPECT_THROW(mapped.open(missing), WinApiException);
    EXPECT_EQ(mapped.size(), 0u);
}

} // namespace
