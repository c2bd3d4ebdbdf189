/*
 * Checks the cache file that keeps a channel's limits and its envelope of entries. Encode and
 * decode work on bytes in memory, read and write on disk, and readMapped hands out the entries
 * separately from the rest of the record. Decode serves as the reference: files cut or altered at
 * chosen places must give the same answer through the disk paths. A load needs both the stamp and
 * the signature to match, and the result tells a file that is out of date from one that cannot be
 * used. The tests that touch the disk run with the cache folder redirected to a scratch folder.
 */
#include "log_limitscache.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

ryn::LimitsCacheRecord sampleLimitsCacheRecord()
{
    ryn::LimitsCacheRecord record;
    record.stamp = 0x01D9'0000'1234'5678ULL;
    record.signature = "0123456789abcdef";
    record.low = -2.5;
    record.high = 7.25;
    record.mean = 1.5;
    record.deviation = 0.75;
    record.decimals = 2;
    record.bucketSize = 8;
    // The middle entry is left at its default, whose centre is NaN, so the round trip also covers
    // an entry without a value.
    record.envelope = {{1.0f, 0.5f}, {}, {-3.0f, 0.25f}};
    return record;
}

// Overwrites sizeof(T) bytes at an offset in the machine's own byte order. The caller names T to
// fix the width of the field and must keep at + sizeof(T) inside the vector.
template<class T>
void patchLimitsCacheBytes(std::vector<std::uint8_t>& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(LimitsCacheFileTest, LayoutRoundTripsByteForByte)
{
    const ryn::LimitsCacheRecord record = sampleLimitsCacheRecord();
    const std::vector<std::uint8_t> bytes = ryn::LimitsCacheFile::encode(record);
    // 16 bytes of header, 44 of fixed fields, the 16-byte signature and three entries of 8 bytes
    // make 100. The header holds the stamp at 0, the marker at 8 and the signature length at 12.
    ASSERT_EQ(bytes.size(), 60u + 16 + 3 * 8);
    std::uint32_t marker = 0;
    std::memcpy(&marker, bytes.data() + 8, 4);
    EXPECT_EQ(marker, 8u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 32), record.signature);

    ryn::LimitsCacheRecord back;
    ASSERT_EQ(ryn::LimitsCacheFile::decode(bytes, record.stamp, record.signature, back),
              ryn::LimitsCacheLoad::Loaded);
    // Compares encoded bytes and not fields, because a NaN centre is unequal even to itself.
    EXPECT_EQ(ryn::LimitsCacheFile::encode(back), bytes);
    EXPECT_TRUE(std::isnan(back.envelope[1].centre));
}

TEST(LimitsCacheFileTest, DamagedOrForeignFilesAreRejected)
{
    const ryn::LimitsCacheRecord record = sampleLimitsCacheRecord();
    const std::vector<std::uint8_t> good = ryn::LimitsCacheFile::encode(record);
    // Offset of the entry count: 16 header bytes, 16 of signature and 36 of fixed fields put it at
    // 68. Four more bytes follow it before the first entry at 76.
    const std::size_t entriesAt = 16 + 16 + 36;
    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        ryn::LimitsCacheLoad expected;
    };
    // A wrong marker or stamp means Obsolete, while a wrong signature or an impossible length
    // means Unusable. The huge signature length plus 16 would wrap to 0 in 32 bits. Four entries
    // need 32 bytes where 24 are left. A count of zero loads, so bytes after the last counted
    // entry are no error.
    const Case cases[] = {
        {"marker 7", [](auto& b) { patchLimitsCacheBytes<std::uint32_t>(b, 8, 7); },
         ryn::LimitsCacheLoad::Obsolete},
        {"stale stamp", [](auto& b) { patchLimitsCacheBytes<std::uint64_t>(b, 0, 1); },
         ryn::LimitsCacheLoad::Obsolete},
        {"huge signature", [](auto& b) { patchLimitsCacheBytes<std::uint32_t>(b, 12, 0xFFFFFFF0u); },
         ryn::LimitsCacheLoad::Unusable},
        {"signature over 4096 inside the file",
         [](auto& b)
         {
             // The added bytes make the file 6100 long, so a signature ending at 16 + 5000 = 5016
             // fits in it and only the limit on its length can refuse it.
             patchLimitsCacheBytes<std::uint32_t>(b, 12, 5000);
             b.resize(b.size() + 6000);
         },
         ryn::LimitsCacheLoad::Unusable},
        {"other signature", [](auto& b) { b[20] ^= 1; }, ryn::LimitsCacheLoad::Unusable},
        {"huge entry count", [&](auto& b) { patchLimitsCacheBytes<std::uint32_t>(b, entriesAt, 0x800000); },
         ryn::LimitsCacheLoad::Unusable},
        {"entries past the end", [&](auto& b) { patchLimitsCacheBytes<std::uint32_t>(b, entriesAt, 4); },
         ryn::LimitsCacheLoad::Unusable},
        {"no entries", [&](auto& b) { patchLimitsCacheBytes<std::uint32_t>(b, entriesAt, 0); },
         ryn::LimitsCacheLoad::Loaded},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        ryn::LimitsCacheRecord out;
        EXPECT_EQ(ryn::LimitsCacheFile::decode(bytes, record.stamp, record.signature, out), c.expected)
            << c.what;
    }
    // Tries the lengths 0 to 99 of the 100-byte file, so a cut inside any field or entry has to be
    // noticed.
    for (std::size_t length = 0; length < good.size(); ++length)
    {
        const std::vector<std::uint8_t> shortened(good.begin(), good.begin() + length);
        ryn::LimitsCacheRecord out = record;
        // A value the file does not hold: it must survive, which shows that a failed decode leaves
        // the mean in the output alone.
        out.mean = 99;
        EXPECT_EQ(ryn::LimitsCacheFile::decode(shortened, record.stamp, record.signature, out),
                  ryn::LimitsCacheLoad::Unusable)
            << length;
        EXPECT_EQ(out.mean, 99);
    }
}

// Points XDG_CACHE_HOME at a scratch folder for the length of a test and puts the old state back
// afterwards. The variable belongs to the whole process, so a test that skipped the restore would
// redirect those after it.
class LimitsCacheFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CACHE_HOME");
        // Copied before setenv runs, since the pointer from getenv may not stay valid once the
        // environment changes.
        m_oldCacheHome = old ? old : "";
        // Kept apart from the text because an unset variable and an empty one must be restored
        // differently.
        m_hadCacheHome = old != nullptr;
        ::setenv("XDG_CACHE_HOME", (m_scratch.path() / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadCacheHome)
            ::setenv("XDG_CACHE_HOME", m_oldCacheHome.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    ulvo::testing::ScratchFolder m_scratch;
    std::string m_oldCacheHome;
    bool m_hadCacheHome = false;
};

TEST_F(LimitsCacheFolderTest, OneFolderPerLogWhateverItsSpelling)
{
    const std::string log = (m_scratch.path() / "run.vmf").string();
    std::ofstream(log) << "x";
    const ulvo::String folder = ryn::LimitsCacheFile::folderFor(ulvo::fromUtf8(log.c_str()));
    const std::string expectedStart = (m_scratch.path() / "cache/ulvo/ryndesk/limits/").string();
    // Finding the text at position 0 makes this a test of the prefix; what follows the prefix is
    // left open.
    EXPECT_EQ(ulvo::toUtf8(folder).rfind(expectedStart, 0), 0u) << ulvo::toUtf8(folder);
    // The folder sub is not created here, so the detour has to be folded away without walking
    // through it.
    const std::string detour = (m_scratch.path() / "sub/../run.vmf").string();
    EXPECT_EQ(ryn::LimitsCacheFile::folderFor(ulvo::fromUtf8(detour.c_str())), folder);
    EXPECT_NE(ryn::LimitsCacheFile::folderFor(ulvo::fromUtf8((log + "2").c_str())), folder);
    EXPECT_TRUE(ryn::LimitsCacheFile::folderFor("").empty());
    EXPECT_TRUE(ryn::LimitsCacheFile::pathFor("", "rpm").empty());
}

TEST_F(LimitsCacheFolderTest, FileNamesAreSanitisedCutAndKeptApart)
{
    const std::string plain = ulvo::toUtf8(ryn::LimitsCacheFile::fileNameFor("a/b:c*?"));
    // The seven characters become a_b_c__, with a dash behind them and then 16 more characters.
    EXPECT_EQ(plain.substr(0, 8), "a_b_c__-");
    EXPECT_EQ(plain.size(), 8u + 16);
    // Both names turn into a_b, so only the 16 characters after the dash can tell them apart.
    EXPECT_NE(ryn::LimitsCacheFile::fileNameFor("a/b"), ryn::LimitsCacheFile::fileNameFor("a:b"));

    // 99 ASCII bytes then a two-byte character: the cut keeps the character whole or drops it.
    const std::string longName = std::string(99, 'x') + "\xC3\xA9" + "tail";
    const std::string cut = ulvo::toUtf8(ryn::LimitsCacheFile::fileNameFor(ulvo::fromUtf8(longName.c_str())));
    // Keeping 100 bytes would end on the first half of the two-byte character, so the name stops
    // after 99 and the dash follows.
    EXPECT_EQ(cut.substr(0, 100), std::string(99, 'x') + "-");
    // Differs from the first name only beyond the cut, so the ending must depend on the whole name
    // and not on the part kept.
    const std::string otherTail = std::string(99, 'x') + "\xC3\xA9" + "tale";
    EXPECT_NE(ryn::LimitsCacheFile::fileNameFor(ulvo::fromUtf8(otherTail.c_str())),
              ulvo::fromUtf8(cut.c_str()));
}

TEST_F(LimitsCacheFolderTest, WrittenPrivatelyReadBackAndObsoleteFilesDeleted)
{
    const std::string log = (m_scratch.path() / "run.vmf").string();
    const ulvo::String path = ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(log.c_str()), "Engine/Speed");
    const ryn::LimitsCacheRecord record = sampleLimitsCacheRecord();
    // Nothing has made the cache folders yet, so write must create them on the way.
    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, record));

    struct stat info
    {
    };
    ASSERT_EQ(
        ::stat(ulvo::toUtf8(ryn::LimitsCacheFile::folderFor(ulvo::fromUtf8(log.c_str()))).c_str(), &info), 0);
    // The mask leaves the permission bits without the file type; 0700 gives access to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ryn::LimitsCacheRecord out;
    // A signature mismatch leaves the file in place, as the successful read right after it shows.
    // Only the obsolete answers below delete it.
    EXPECT_EQ(ryn::LimitsCacheFile::read(path, record.stamp, "other", out), ryn::LimitsCacheLoad::Unusable);
    EXPECT_EQ(ryn::LimitsCacheFile::read(path, record.stamp, record.signature, out),
              ryn::LimitsCacheLoad::Loaded);
    EXPECT_EQ(out.envelope.size(), 3u);
    EXPECT_EQ(ryn::LimitsCacheFile::read(path, record.stamp + 1, record.signature, out),
              ryn::LimitsCacheLoad::Obsolete);
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));

    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, record));
    EXPECT_EQ(ryn::LimitsCacheFile::read(path, 0, record.signature, out), ryn::LimitsCacheLoad::Obsolete);
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));
    // The file is gone by now, and a missing file counts as Unusable, not as Obsolete.
    EXPECT_EQ(ryn::LimitsCacheFile::read(path, record.stamp, record.signature, out),
              ryn::LimitsCacheLoad::Unusable);
}

// The fixed part is read first and the entries straight into the envelope: cut anywhere, with
// entries that start inside the part read first or past it, a file answers as its bytes decoded.
TEST_F(LimitsCacheFolderTest, FilesReadFromDiskAnswerAsTheirBytesDecoded)
{
    const std::string log = (m_scratch.path() / "run.vmf").string();
    const ulvo::String path = ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(log.c_str()), "Speed");
    // Creates the folder, which the plain output streams further down would not do themselves.
    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, sampleLimitsCacheRecord()));
    for (const std::size_t signatureBytes :
         {std::size_t(16), std::size_t(ryn::LimitsCacheFile::kMaxSignatureBytes)})
    {
        ryn::LimitsCacheRecord record = sampleLimitsCacheRecord();
        record.signature = std::string(signatureBytes, 's');
        record.envelope.resize(5000);
        // Numbered centres make an entry that was shifted, repeated or left out show up in the
        // comparison.
        for (std::size_t i = 0; i < record.envelope.size(); ++i)
            record.envelope[i] = {static_cast<float>(i), 0.5f};
        const std::vector<std::uint8_t> good = ryn::LimitsCacheFile::encode(record);
        const std::size_t fixedPart = 16 + signatureBytes + 44;
        std::vector<std::vector<std::uint8_t>> files;
        // The cuts fall around the header fields, on both sides of the end of the fixed part, in
        // the middle of the first entry and just before the end. 4156 is 16 + 4096 + 44, the fixed
        // part with a 4096-byte signature; with a 16-byte signature that part ends at 76 and the
        // same cut falls among the entries.
        for (const std::size_t length :
             {std::size_t(0), std::size_t(11), std::size_t(12), std::size_t(16), fixedPart - 1, fixedPart,
              fixedPart + 4, std::size_t(4156), std::size_t(4157), good.size() - 1, good.size()})
            files.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        files.push_back(good);
        // Extra bytes behind the last entry, which the entry count does not cover.
        files.back().resize(good.size() + 100, 0xEE);
        files.push_back(good);
        // The count sits 8 bytes before the first entry and now claims one entry more than the
        // 5000 present.
        patchLimitsCacheBytes<std::uint32_t>(files.back(), fixedPart - 8, 5001);
        for (const std::vector<std::uint8_t>& bytes : files)
        {
            SCOPED_TRACE(testing::Message()
                         << signatureBytes << "-byte signature, " << bytes.size() << " bytes");
            // The stream is a temporary, closed at the end of the statement, so the bytes are in
            // the file before read opens it.
            std::ofstream(ulvo::toUtf8(path), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            ryn::LimitsCacheRecord decoded;
            ryn::LimitsCacheRecord read;
            const ryn::LimitsCacheLoad expected =
                ryn::LimitsCacheFile::decode(bytes, record.stamp, record.signature, decoded);
            ASSERT_EQ(ryn::LimitsCacheFile::read(path, record.stamp, record.signature, read), expected);
            if (expected == ryn::LimitsCacheLoad::Loaded)
            {
                EXPECT_EQ(ryn::LimitsCacheFile::encode(read), ryn::LimitsCacheFile::encode(decoded));
            }
        }
    }
}

// Files large enough to be mapped serve their entries from the file: cut anywhere they answer
// as their bytes decoded, entries keep the bytes read even once the file is written anew, and a
// file cut short under the mapping fails the copy instead of ending the process.
TEST_F(LimitsCacheFolderTest, LargeFilesServeTheirEntriesFromTheFileAsDecoded)
{
    const std::string log = (m_scratch.path() / "run.vmf").string();
    const ulvo::String path = ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(log.c_str()), "Speed");
    ryn::LimitsCacheRecord record = sampleLimitsCacheRecord();
    // 40,000 entries of 8 bytes and a fixed part of 76 make a file of 320,076 bytes.
    record.envelope.resize(40'000);
    for (std::size_t i = 0; i < record.envelope.size(); ++i)
        record.envelope[i] = {static_cast<float>(i), 0.25f};
    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, record));
    const std::vector<std::uint8_t> good = ryn::LimitsCacheFile::encode(record);
    const std::size_t fixedPart = 16 + record.signature.size() + 44;
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::size_t length : {std::size_t(200'000), good.size() - 1, good.size()})
        files.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    files.push_back(good);
    patchLimitsCacheBytes<std::uint32_t>(files.back(), fixedPart - 8, 40'001);
    files.push_back(good);
    // The one file here with a wrong stamp, so the mapped path also has to give the obsolete
    // answer.
    patchLimitsCacheBytes<std::uint64_t>(files.back(), 0, record.stamp + 1);
    for (const std::vector<std::uint8_t>& bytes : files)
    {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        std::ofstream(ulvo::toUtf8(path), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ryn::LimitsCacheRecord decoded;
        const ryn::LimitsCacheLoad expected =
            ryn::LimitsCacheFile::decode(bytes, record.stamp, record.signature, decoded);
        ryn::LimitsCacheRecord head;
        ryn::LimitsCacheEnvelope entries;
        ASSERT_EQ(ryn::LimitsCacheFile::readMapped(path, record.stamp, record.signature, head, entries),
                  expected);
        if (expected != ryn::LimitsCacheLoad::Loaded)
            continue;
        // The mapped read fills the plain fields but leaves the envelope empty. The entries are
        // put in afterwards so that both records can be encoded and compared.
        EXPECT_TRUE(head.envelope.empty());
        head.envelope = entries.toVector();
        EXPECT_EQ(ryn::LimitsCacheFile::encode(head), ryn::LimitsCacheFile::encode(decoded));
    }

    // The last file of the loop was obsolete, so a good one is needed before the mapping can be
    // tested further.
    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, record));
    ryn::LimitsCacheRecord head;
    ryn::LimitsCacheEnvelope entries;
    ASSERT_EQ(ryn::LimitsCacheFile::readMapped(path, record.stamp, record.signature, head, entries),
              ryn::LimitsCacheLoad::Loaded);
    ryn::LimitsCacheRecord newer = record;
    newer.envelope.assign(record.envelope.size(), ryn::EnvelopeEntry{-1.0f, 1.0f});
    // Written while entries still refers to the earlier file: its last centre must stay 39,999 and
    // not become -1.
    ASSERT_TRUE(ryn::LimitsCacheFile::write(path, newer));
    ryn::EnvelopeEntry last{};
    ASSERT_TRUE(entries.copy(entries.size() - 1, 1, &last));
    EXPECT_EQ(last.centre, 39'999.0f);

    // Reading again moves entries to the newer file, which the half value of 1 at the end
    // confirms; the earlier record had 0.25.
    ASSERT_EQ(ryn::LimitsCacheFile::readMapped(path, record.stamp, record.signature, head, entries),
              ryn::LimitsCacheLoad::Loaded);
    // The last entry starts at 76 + 39,999 * 8 = 320,068, far past the new end, and touching a
    // mapped page there would normally raise a signal. The first entry lies at 76 to 83 and can
    // still be copied.
    std::filesystem::resize_file(ulvo::toUtf8(path), 4096);
    EXPECT_FALSE(entries.copy(entries.size() - 1, 1, &last));
    EXPECT_TRUE(entries.copy(0, 1, &last));
    EXPECT_EQ(last.half, 1.0f);
}

} // namespace
