/*
 * Checks SHA-1, SHA-256 and CRC-32 over streams, and the two SHA digests over whole files.
 * One-shot helpers over memory give the expected values for the streams, and coreutils tools give
 * them for a large file. The stream tests share a fixture whose stream records its reads, so they
 * can check the position and the chunk sizes as well as the digest. Hashing starts at the stream's
 * current position and moves it, so the tests seek again wherever they need a certain start.
 */
#include "ulvo_crc32.h"
#include "ulvo_digest.h"
#include "ulvo_exception.h"
#include "ulvo_memorystream.h"
#include "ulvo_stream.h"
#include "ulvo_string.h"

#include "codec_test_tools.h"
#include "hex_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace
{

// The digest a coreutils tool prints for a file, the first word of its answer.
std::string toolDigest(const std::string& tool, const std::string& file)
{
    std::string output;
    EXPECT_EQ(codectest::run(tool + " " + codectest::quoted(file), &output), 0) << tool;
    return output.substr(0, output.find(' '));
}

using rytest::toHex;
using ulvo::hash::Sha1;
using ulvo::hash::Sha256;

// The fixed seed gives the same bytes in every run. Only whole groups of eight bytes are filled
// and a shorter tail stays zero: a length of 20000 has no tail, while 64 MiB + 12345 leaves one
// zero byte.
std::vector<std::uint8_t> randomBytes(std::size_t length, unsigned seed)
{
    std::mt19937_64 engine(seed);
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i + 8 <= length; i += 8)
    {
        const std::uint64_t word = engine();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

Sha256::Digest sha256Of(const std::uint8_t* data, std::size_t length)
{
    Sha256::Digest digest;
    ulvo::hash::sha256(data, length, digest.data());
    return digest;
}

Sha1::Digest sha1Of(const std::uint8_t* data, std::size_t length)
{
    Sha1::Digest digest;
    ulvo::hash::sha1(data, length, digest.data());
    return digest;
}

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t length)
{
    ulvo::hash::Crc32 crc;
    crc.update(data, length);
    return crc.result();
}

// A memory stream that records the size of every read.
class RecordingStream : public ulvo::TConstMemRefStream
{
public:
    using TConstMemRefStream::TConstMemRefStream;

    // The count is noted before the read, so a request that then fails is recorded too.
    void read(void* dst, std::int64_t count) override
    {
        reads.push_back(count);
        TConstMemRefStream::read(dst, count);
    }

    std::vector<std::int64_t> reads;
};

class StreamDigest : public testing::Test
{
protected:
    // Must stay declared before m_stream, which is built from this vector's pointer and size;
    // members are initialised in the order of their declaration.
    const std::vector<std::uint8_t> m_data = randomBytes(20000, 1);
    RecordingStream m_stream{m_data.data(), static_cast<std::int64_t>(m_data.size())};
};

TEST_F(StreamDigest, NothingAskedReadsNothing)
{
    m_stream.seek(100, 0);
    // A count of 0 means no bytes at all. It is the overload without a count that goes on to the
    // end of the stream.
    EXPECT_EQ(ulvo::streamSha256(m_stream, 0), sha256Of(nullptr, 0));
    EXPECT_EQ(ulvo::streamSha1(m_stream, 0), sha1Of(nullptr, 0));
    EXPECT_EQ(ulvo::streamCrc32(m_stream, 0), 0u);
    EXPECT_EQ(m_stream.position(), 100);
    EXPECT_TRUE(m_stream.reads.empty());
}

TEST_F(StreamDigest, RangesAreReadIn8192ByteChunks)
{
    const std::uint8_t* start = m_data.data() + 10;
    for (const std::uint64_t length : {8192u, 8193u, 16385u})
    {
        SCOPED_TRACE(length);
        m_stream.seek(10, 0);
        m_stream.reads.clear();
        EXPECT_EQ(ulvo::streamSha256(m_stream, length), sha256Of(start, length));
        EXPECT_EQ(m_stream.position(), 10 + static_cast<std::int64_t>(length));
        std::int64_t total = 0;
        for (const std::int64_t n : m_stream.reads)
        {
            EXPECT_LE(n, 8192);
            total += n;
        }
        EXPECT_EQ(total, static_cast<std::int64_t>(length));
        // The division rounds up: 8192 bytes take one read, 8193 take two and 16385 take three.
        // Together with the limit of 8192 per read, this shows that no more reads are made than
        // needed.
        EXPECT_EQ(m_stream.reads.size(), (length + 8191) / 8192);

        m_stream.seek(10, 0);
        EXPECT_EQ(ulvo::streamSha1(m_stream, length), sha1Of(start, length));
        m_stream.seek(10, 0);
        EXPECT_EQ(ulvo::streamCrc32(m_stream, length), crc32Of(start, length));
    }
}

TEST_F(StreamDigest, RestOfTheStream)
{
    m_stream.seek(3000, 0);
    EXPECT_EQ(ulvo::streamSha256(m_stream), sha256Of(m_data.data() + 3000, m_data.size() - 3000));
    EXPECT_EQ(m_stream.position(), static_cast<std::int64_t>(m_data.size()));
    // The call before left the position at the end, so nothing remains; that gives the digest of
    // no data, not an error.
    EXPECT_EQ(ulvo::streamSha256(m_stream), sha256Of(nullptr, 0));

    m_stream.seek(19999, 0);
    EXPECT_EQ(ulvo::streamSha1(m_stream), sha1Of(m_data.data() + 19999, 1));
}

TEST_F(StreamDigest, AskingBeyondTheEndRaisesTheReadError)
{
    m_stream.seek(static_cast<std::int64_t>(m_data.size()) - 100, 0);
    // Only 100 bytes are left, so one byte too many is enough for the error. The position is set
    // again afterwards, since the failed call may have moved it.
    EXPECT_THROW(ulvo::streamSha256(m_stream, 101), ulvo::EReadError);
    m_stream.seek(static_cast<std::int64_t>(m_data.size()) - 100, 0);
    EXPECT_THROW(ulvo::streamCrc32(m_stream, 20000), ulvo::EReadError);
}

TEST(FileHash, FileOverSixtyFourMiBMatchesTheSystemTools)
{
    codectest::TempFolder folder;
    // The extra 12345 bytes make the file end inside a 64-byte hash block (12345 = 192 * 64 + 57),
    // not on a round boundary.
    const std::vector<std::uint8_t> data = randomBytes((std::size_t(64) << 20) + 12345, 2);
    const std::string file = folder / "big.bin";
    codectest::writeFile(file, std::string(data.begin(), data.end()));
    const ulvo::String path(file);
    EXPECT_EQ(toHex(ulvo::FileHash::fileSha256(path)), toolDigest("sha256sum", file));
    EXPECT_EQ(toHex(ulvo::FileHash::fileSha1(path)), toolDigest("sha1sum", file));
}

TEST(FileHash, EmptyFileGivesTheDigestOfNoData)
{
    codectest::TempFolder folder;
    const std::string file = folder / "empty";
    codectest::writeFile(file, "");
    EXPECT_EQ(ulvo::FileHash::fileSha256(ulvo::String(file)), sha256Of(nullptr, 0));
    EXPECT_EQ(ulvo::FileHash::fileSha1(ulvo::String(file)), sha1Of(nullptr, 0));
}

// Files of the kernel's sysfs report a size of one page but hold a few bytes: as for a file cut
// short by another process while it is hashed, the hash ends with a read error.
TEST(FileHash, FileEndingBeforeItsSizeRaisesTheReadError)
{
    const std::filesystem::path file = "/sys/devices/system/cpu/online";
    std::error_code error;
    // With an error_code, file_size does not throw for a missing path, so a system without this
    // file skips the test instead of failing it.
    if (std::filesystem::file_size(file, error) != 4096 || error)
        GTEST_SKIP() << "no sysfs file of one page";
    EXPECT_THROW(ulvo::FileHash::fileSha256(ulvo::String(file.string())), ulvo::EReadError);
}

TEST(FileHash, MissingFileRaisesTheOpenError)
{
    codectest::TempFolder folder;
    try
    {
        ulvo::FileHash::fileSha256(ulvo::String(folder / "missing"));
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::WinApiException& e)
    {
        EXPECT_EQ(e.code(), 2u);
    }
}

} // namespace
