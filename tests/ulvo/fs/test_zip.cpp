/*
 * Checks the reading of zip archives and the expanding of zlib data. Archives come from the real
 * zip tool, and some are then changed byte by byte to get flags or damage the tool would not
 * produce. Entries are found by index or wildcard and extracted into streams, one of which counts
 * its writes and can be made to fail. The last tests feed zlib data to inflateToBuffer(), whole,
 * cut short, damaged or larger than allowed.
 */
#include "ulvo_cbuffer.h"
#include "ulvo_wildcard.h"
#include "ulvo_zip.h"

#include "test_fs_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include <zlib.h>

namespace
{

using testsupport::TempFolder;
using ulvo::String;
using ulvo::WildcardList;
using ulvo::ZipEntryInfo;
using ulvo::ZipReader;

// The same size always gives the same bytes, so expected content can be built again and not
// stored. The slow i / 13 term shifts the cycle: index 0 gives '0', 1 gives '7', 2 gives 'e' and
// 13 gives 'c'. With just 16 symbols the data still compresses.
std::string pattern(size_t size)
{
    std::string bytes(size, ' ');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>("0123456789abcdef"[(i * 7 + i / 13) % 16]);
    return bytes;
}

uint32_t crcOf(const std::string& bytes)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Counts the writes that reach it; fails every write once `failAfter` writes went through.
class CountingBuf : public std::streambuf
{
public:
    // The default of -1 never equals the write count, so such a buffer accepts everything.
    explicit CountingBuf(int failAfter = -1) : failAfter_(failAfter) {}
    int writes = 0;
    std::string data;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // The count does not grow on a refused write, so later writes are refused as well.
        // Returning 0 for a non-empty write makes the stream report failure.
        if (writes == failAfter_)
            return 0;
        ++writes;
        data.append(s, static_cast<size_t>(n));
        return n;
    }

private:
    int failAfter_;
};

class ZipReaderTest : public ::testing::Test
{
protected:
    // Runs the zip tool in the scratch folder; the archive's path.
    std::string zip(const std::string& archive, std::vector<std::string> arguments,
                    const std::string& input = "/dev/null")
    {
        // The caller's switches and file names follow the archive name. -q keeps the tool quiet
        // and -X leaves out extra file attributes.
        arguments.insert(arguments.begin(), {"zip", "-q", "-X", archive});
        // Input comes from /dev/null unless a test gives a file, so the tool cannot wait for a
        // terminal.
        EXPECT_EQ(testsupport::runProgram(arguments, folder_.path(), input), 0);
        return folder_ / archive;
    }

    // Sets general-purpose bit 11 (UTF-8 names) in every local and central header.
    static void markUtf8(const std::string& path)
    {
        std::string bytes = testsupport::readBytes(path);
        // The flags start at offset 6 in a local header and at offset 8 in a central one, low byte
        // first, so bit 11 is 0x08 in byte 7 or byte 9. The loop bound keeps i + 9 inside the
        // string. Signatures are matched anywhere, entry data included, so this suits only
        // archives whose content does not contain them.
        for (size_t i = 0; i + 10 < bytes.size(); ++i)
        {
            if (bytes.compare(i, 4, "PK\x03\x04") == 0)
                bytes[i + 7] = static_cast<char>(bytes[i + 7] | 0x08);
            else if (bytes.compare(i, 4, "PK\x01\x02") == 0)
                bytes[i + 9] = static_cast<char>(bytes[i + 9] | 0x08);
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }

    TempFolder folder_;
};

TEST_F(ZipReaderTest, StoredAndDeflatedEntriesListAndExtract)
{
    const std::string big = pattern(100000);
    folder_.write("a.txt", "hello");
    folder_.write("big.bin", big);
    // -0 stores the data as it is and -9 deflates it, so one body covers both ways of reading.
    for (const char* level : {"-0", "-9"})
    {
        SCOPED_TRACE(level);
        const std::string archive = zip(std::string("z") + level + ".zip", {level, "a.txt", "big.bin"});
        ZipReader reader{String(archive)};
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.entryCount(), 2u);

        ZipEntryInfo info;
        // Entries count from 0 in the order they were added, so 1 is big.bin.
        ASSERT_TRUE(reader.goToEntry(1));
        ASSERT_TRUE(reader.currentEntryInfo(info));
        EXPECT_EQ(info.name, "big.bin");
        // In the zip format method 0 means stored and 8 means deflated.
        EXPECT_EQ(info.compressionMethod, std::string(level) == "-0" ? 0u : 8u);
        EXPECT_EQ(info.uncompressedSize, big.size());
        EXPECT_EQ(info.crc, crcOf(big));
        if (info.compressionMethod == 8)
        {
            EXPECT_LT(info.compressedSize, big.size());
        }

        std::ostringstream out;
        EXPECT_TRUE(reader.extract(1, out));
        EXPECT_EQ(out.str(), big);
        std::ostringstream small;
        // Goes back to an earlier entry, so extraction does not depend on reading forwards.
        EXPECT_TRUE(reader.extract(0, small));
        EXPECT_EQ(small.str(), "hello");
        EXPECT_TRUE(reader.close());
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST_F(ZipReaderTest, ExtractWritesChunksAndStopsOnFailingStream)
{
    folder_.write("exact.bin", pattern(2048));
    folder_.write("more.bin", pattern(5000));
    ZipReader reader{String(zip("c.zip", {"-0", "exact.bin", "more.bin"}))};

    CountingBuf exact;
    std::ostream exactOut(&exact);
    EXPECT_TRUE(reader.extract(0, exactOut));
    // All 2048 bytes come in a single write, with no empty write after them.
    EXPECT_EQ(exact.writes, 1);
    EXPECT_EQ(exact.data, pattern(2048));

    // Lets one write through and refuses the next. The 5000 bytes need more than one, so the
    // extraction stops partway and must report it.
    CountingBuf failing(1);
    std::ostream failingOut(&failing);
    EXPECT_FALSE(reader.extract(1, failingOut));
    EXPECT_EQ(failing.writes, 1);

    // The reader stays usable after a failed extraction.
    std::ostringstream again;
    EXPECT_TRUE(reader.extract(1, again));
    EXPECT_EQ(again.str(), pattern(5000));
}

TEST_F(ZipReaderTest, ExtractRefusesOutputBeyondTheLimit)
{
    folder_.write("zeros.bin", std::string(200000, '\0'));
    ZipReader reader{String(zip("bomb.zip", {"-9", "zeros.bin"}))};
    std::ostringstream limited;
    EXPECT_FALSE(reader.extract(0, limited, 10000));
    // The limit holds for what reaches the stream and not just for the result, so the output
    // cannot grow past it before the refusal.
    EXPECT_LE(limited.str().size(), 10000u);
    std::ostringstream exact;
    // A limit equal to the real size is enough; the bound is inclusive.
    EXPECT_TRUE(reader.extract(0, exact, 200000));
    EXPECT_EQ(exact.str().size(), 200000u);
}

TEST_F(ZipReaderTest, CorruptStoredEntryFailsItsChecksum)
{
    folder_.write("a.txt", "hello world");
    // Stored, so the text stands in the archive as plain bytes and can be found and changed.
    const std::string archive = zip("bad.zip", {"-0", "a.txt"});
    std::string bytes = testsupport::readBytes(archive);
    const size_t at = bytes.find("hello world");
    ASSERT_NE(at, std::string::npos);
    // One letter changes while all sizes stay right, so only the CRC-32 can reveal the damage.
    bytes[at] = 'j';
    std::ofstream(archive, std::ios::binary) << bytes;

    ZipReader reader{String(archive)};
    std::ostringstream out;
    EXPECT_FALSE(reader.extract(0, out));
}

TEST_F(ZipReaderTest, EntryNamesByFlag)
{
    // UTF-8 for an umlaut and an emoji. The extension is in capitals to show that the wildcard
    // ignores case.
    const std::string utf8Name = "\xc3\xa4\xf0\x9f\x98\x80.KML";
    folder_.write(utf8Name);
    folder_.write("\x81x.txt");
    folder_.write("doc.txt");
    const std::string utf8 = zip("u.zip", {"doc.txt", utf8Name});
    markUtf8(utf8);
    const std::string oem = zip("o.zip", {"\x81x.txt"});

    ZipReader reader{String(utf8)};
    ZipEntryInfo info;
    // The list holds patterns separated by semicolons, and one match is enough. The result is the
    // index of the entry, here 1 because doc.txt comes first; -1 means no match.
    EXPECT_EQ(reader.findFirst(WildcardList("*.gpx;*.kml"), info), 1);
    EXPECT_EQ(info.name, String(L"\u00e4\U0001F600.KML"));
    EXPECT_TRUE(info.flags & 0x800);
    EXPECT_EQ(reader.findFirst(WildcardList("*.gpx"), info), -1);

    // The reader still has the other archive open; opening a new one replaces it.
    ASSERT_TRUE(reader.open(String(oem)));
    ASSERT_TRUE(reader.goToFirst());
    ASSERT_TRUE(reader.currentEntryInfo(info));
    // Without bit 11 the name is read in the DOS code page, where byte 0x81 is a u with an umlaut.
    EXPECT_EQ(info.name, String(L"\u00fcx.txt"));
}

TEST_F(ZipReaderTest, LongNamesAndCommentsAreCut)
{
    std::string deep;
    // Five folders of 60 letters and a slash make 305 characters, and "f.kml" brings the name to
    // 310. Each part stays short enough for the file system.
    for (int i = 0; i < 5; ++i)
        deep.append(60, 'd').push_back('/');
    const std::string longName = deep + "f.kml";
    folder_.write(longName);
    const std::string comment(300, 'c');
    folder_.write("comment.txt", comment + "\n");
    // -D leaves out entries for the folders, so the file is entry 0. -c reads the comment from
    // standard input, which is why comment.txt is passed as input.
    const std::string archive = zip("long.zip", {"-D", "-c", longName}, folder_ / "comment.txt");

    ZipReader reader{String(archive)};
    ZipEntryInfo info;
    ASSERT_EQ(reader.findFirst(WildcardList("*"), info), 0);
    // The name is cut from 310 to 260 characters and the comment from 300 to 255; the entry is
    // still found.
    EXPECT_EQ(info.name, String(longName.substr(0, 260)));
    EXPECT_EQ(info.comment, String(comment.substr(0, 255)));
}

TEST_F(ZipReaderTest, EmptyArchiveHasNoEntries)
{
    // An end-of-central-directory record is 22 bytes long. With its signature and zero counts it
    // forms a complete archive without entries, so opening works and only moving to an entry
    // fails.
    std::string record(22, '\0');
    record.replace(0, 4, "PK\x05\x06");
    const std::string archive = folder_.write("empty.zip", record);
    ZipReader reader{String(archive)};
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.entryCount(), 0u);
    EXPECT_FALSE(reader.goToFirst());
    EXPECT_FALSE(reader.goToEntry(0));
    ZipEntryInfo info;
    EXPECT_EQ(reader.findFirst(WildcardList("*"), info), -1);
    std::ostringstream out;
    EXPECT_FALSE(reader.extract(0, out));
}

TEST_F(ZipReaderTest, IndexPastTheEndAndClosedReader)
{
    folder_.write("a.txt", "a");
    folder_.write("b.txt", "b");
    ZipReader reader{String(zip("ab.zip", {"a.txt", "b.txt"}))};
    EXPECT_TRUE(reader.goToEntry(1));
    EXPECT_FALSE(reader.goToEntry(2));

    ZipReader closed;
    // Closing a reader that was never opened counts as success.
    EXPECT_TRUE(closed.close());
    EXPECT_EQ(closed.entryCount(), 0u);
    EXPECT_FALSE(closed.goToFirst());
    EXPECT_FALSE(closed.goToNext());
    ZipEntryInfo info;
    // Old values are put in first to show that a failed call clears the structure, so a caller
    // cannot mistake them for a real entry.
    info.name = "stale";
    info.crc = 7;
    EXPECT_FALSE(closed.currentEntryInfo(info));
    EXPECT_TRUE(info.name.empty());
    EXPECT_EQ(info.crc, 0u);
    std::ostringstream out;
    EXPECT_FALSE(closed.extract(0, out));
}

TEST_F(ZipReaderTest, OpenFailures)
{
    ZipReader reader;
    EXPECT_FALSE(reader.open(""));
    EXPECT_FALSE(reader.open(String(folder_ / "missing.zip")));
    EXPECT_FALSE(reader.open(String(folder_.write("text.zip", "not an archive at all"))));
    EXPECT_FALSE(reader.isOpen());

    folder_.write("a.txt", "a");
    ASSERT_TRUE(reader.open(String(zip("a.zip", {"a.txt"}))));
    // A failed open does not fall back to the archive that was open before; the reader ends up
    // closed.
    EXPECT_FALSE(reader.open(String(folder_ / "missing.zip")));
    EXPECT_FALSE(reader.isOpen());
}

std::string compressed(const std::string& bytes)
{
    // compressBound() gives the worst case. compress() then sets size to the length really used,
    // and the string is trimmed to it.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    out.resize(size);
    return out;
}

std::string toString(const ulvo::cbuffer<unsigned char>& buffer)
{
    return std::string(buffer.begin(), buffer.end());
}

TEST(InflateTest, ExpandsZlibData)
{
    // Larger than one output chunk, so several rounds append.
    const std::string original = pattern(300000);
    const std::string packed = compressed(original);
    ulvo::cbuffer<unsigned char> out;
    ASSERT_TRUE(ulvo::inflateToBuffer(packed.data(), packed.size(), out));
    EXPECT_EQ(toString(out), original);

    const std::string one = compressed("x");
    // The buffer still holds the large result; a new call replaces the content and does not append
    // to it.
    ASSERT_TRUE(ulvo::inflateToBuffer(one.data(), one.size(), out));
    EXPECT_EQ(toString(out), "x");
}

TEST(InflateTest, RejectsBadInput)
{
    const std::string original = pattern(300000);
    const std::string packed = compressed(original);
    ulvo::cbuffer<unsigned char> out;

    // The cuts run from a partial header to a stream that lacks just the last byte of its
    // checksum. None may pass as complete.
    for (size_t cut : {size_t(1), size_t(2), size_t(10), packed.size() / 2, packed.size() - 1})
        EXPECT_FALSE(ulvo::inflateToBuffer(packed.data(), cut, out)) << cut;

    std::string corrupt = packed;
    // Flips bits in the middle while the length stays the same. The damage shows either as an
    // invalid deflate code or as a wrong checksum at the end.
    corrupt[packed.size() / 2] = static_cast<char>(corrupt[packed.size() / 2] ^ 0x55);
    EXPECT_FALSE(ulvo::inflateToBuffer(corrupt.data(), corrupt.size(), out));

    // A raw deflate stream lacks the zlib header.
    z_stream stream{};
    // Negative window bits make zlib write bare deflate data, without header and checksum.
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Room for the worst case and some more, so that one deflate() call can finish the stream.
    std::string raw(compressBound(original.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(original.data()));
    stream.avail_in = static_cast<uInt>(original.size());
    stream.next_out = reinterpret_cast<Bytef*>(raw.data());
    stream.avail_out = static_cast<uInt>(raw.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    raw.resize(stream.total_out);
    deflateEnd(&stream);
    EXPECT_FALSE(ulvo::inflateToBuffer(raw.data(), raw.size(), out));

    const std::string one = compressed("x");
    // Puts a byte into the buffer first, so the size of 0 below shows that the failed call emptied
    // it.
    ASSERT_TRUE(ulvo::inflateToBuffer(one.data(), one.size(), out));
    EXPECT_FALSE(ulvo::inflateToBuffer(packed.data(), 0, out));
    EXPECT_EQ(out.size(), 0u);
}

TEST(InflateTest, RefusesOutputBeyondTheLimit)
{
    const std::string zeros = compressed(std::string(1000000, '\0'));
    ulvo::cbuffer<unsigned char> out;
    // One byte less than the data needs. The call fails and the buffer stays within the limit,
    // while the exact size below is accepted.
    EXPECT_FALSE(ulvo::inflateToBuffer(zeros.data(), zeros.size(), out, 999999));
    EXPECT_LE(out.size(), 999999u);
    EXPECT_TRUE(ulvo::inflateToBuffer(zeros.data(), zeros.size(), out, 1000000));
    EXPECT_EQ(out.size(), 1000000u);
}

} // namespace
