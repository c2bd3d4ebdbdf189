/*
 * Exercises BL5 documents saved to and opened from real files: failing saves, data taken from
 * other files, sessions that still read the file they replace, damage, protection and reads on
 * several threads. The fixture gives a test its own folder with a document path in it and clears
 * the folder afterwards. Tests build a session with the shared helpers, save it, and judge the
 * outcome by the bytes on disk or by opening the file in a second session. Large payloads stay on
 * disk after opening, so several checks concern reads made later, once the file has been replaced
 * or damaged.
 */
#include "bl5_test_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{

using bl5test::appendChild;
using bl5test::ScopedSession;

// A file that cannot be opened reads as an empty string, so a comparison with known content fails
// without a separate check.
std::string bl5ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The assertion ends this helper alone; the calling test runs on with the failure recorded.
void bl5InsertBytes(BL5_Item item, const std::string& bytes)
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = bytes.size();
    location.data = const_cast<char*>(bytes.data());
    ASSERT_EQ(BL5_insertData(item, &location, 0), BL5_OK);
}

class Bl5Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parameterised names hold a '/', which would nest the folder and leave its parent.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_folder =
            std::filesystem::temp_directory_path() / ("bl5_files_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "doc.bl5").string();
    }
    void TearDown() override
    {
        // A test may have taken away write permission, without which the entries in the folder
        // could not be removed.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_folder);
    }

    // A file of one item whose payload is large enough to stay on disk when opened.
    int savePayloadFile(const std::string& payload) const
    {
        ScopedSession source;
        bl5InsertBytes(appendChild(source.root(), 5), payload);
        return bl5test::savePath(source.get(), m_path);
    }

    // Counts whatever lies in the folder, so a temporary file left behind by a save shows as one
    // too many.
    size_t fileCount() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_folder), {}));
    }

    std::filesystem::path m_folder;
    std::string m_path;
};

TEST_F(Bl5Files, FailedSavesLeaveTheOldFileAndNoTemporary)
{
    ScopedSession session;
    BL5_setUtf8(session.root(), 1002, "old");
    ASSERT_EQ(bl5test::savePath(session.get(), m_path), BL5_OK);
    const std::string before = bl5ReadFile(m_path);
    // Four MiB, against the limit of one MiB set below, so the write starts and then fails. The
    // save before this one left the file that must survive.
    bl5InsertBytes(appendChild(session.root(), 5), std::string(4 << 20, 'x'));

    // A file-size limit hit half-way through the write.
    ::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Since it is ignored,
    // the write returns an error that the save can report.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards. It
    // holds for the whole process, so it is put back before anything else is written.
    limited.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    EXPECT_EQ(bl5test::savePath(session.get(), m_path), BL5_ERR_IO);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(bl5ReadFile(m_path), before);
    EXPECT_EQ(fileCount(), 1u);

    // Root is not bound by permission bits, so for root the save would succeed and the check would
    // mean nothing.
    if (::geteuid() != 0)
    {
        // Without write permission on the folder no file can be created in it, while the old one
        // can still be read.
        std::filesystem::permissions(m_folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(bl5test::savePath(session.get(), m_path), BL5_ERR_IO);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(bl5ReadFile(m_path), before);
        EXPECT_EQ(fileCount(), 1u);
    }
    // The parent folder does not exist, and the save reports that instead of creating it.
    EXPECT_EQ(bl5test::savePath(session.get(), (m_folder / "missing" / "doc.bl5").string()), BL5_ERR_IO);
}

// Data taken from a file is copied into the image piece by piece, reading ahead of the writing:
// the same bytes whatever the piece boundaries, and a source cut short fails the save.
TEST_F(Bl5Files, DataTakenFromFilesIsCopiedWholeAndAShortSourceFailsTheSave)
{
    const std::string source = (m_folder / "source.bin").string();
    const auto insertFrom = [&](BL5_Item item, std::size_t size)
    {
        const std::u16string wide = bl5test::widePath(source);
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.size = size;
        location.data = const_cast<char16_t*>(wide.c_str());
        return BL5_insertData(item, &location, 0);
    };
    for (const std::size_t size :
         {std::size_t{1} << 20, (std::size_t{2} << 20) + 1, (std::size_t{3} << 20) + 12345})
    {
        std::string payload(size, '\0');
        // The bytes vary with their position, so a piece that is repeated, dropped or put in the
        // wrong place changes the comparison. A constant fill would hide that.
        for (std::size_t i = 0; i < size; ++i)
            payload[i] = static_cast<char>((i * 2654435761u) >> 13);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the source before it is read.
        std::ofstream(source, std::ios::binary).write(payload.data(), static_cast<std::streamsize>(size));
        {
            ScopedSession session;
            ASSERT_EQ(insertFrom(appendChild(session.root(), 135), size), BL5_OK);
            ASSERT_EQ(bl5test::savePath(session.get(), m_path), BL5_OK) << size;
        }
        {
            ScopedSession reopened;
            ASSERT_EQ(bl5test::openPath(reopened.get(), m_path), BL5_OK);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of payload.
            EXPECT_TRUE(bl5test::readAllValue(BL5_getItem(reopened.root(), 135, 0), 1063) == payload) << size;
        }
        ScopedSession cut;
        ASSERT_EQ(insertFrom(appendChild(cut.root(), 135), size), BL5_OK);
        // The source shrinks by 512 KiB between insertion and save, so the session expects more
        // bytes than the file can still give.
        std::filesystem::resize_file(source, size - (std::size_t{1} << 19));
        const std::filesystem::path other = m_folder / "other.bl5";
        EXPECT_EQ(bl5test::savePath(cut.get(), other.string()), BL5_ERR_IO) << size;
        // A failed save to a new path must leave no partial document there.
        EXPECT_FALSE(std::filesystem::exists(other));
    }
}

// Saves with several large payloads from files fill them in after the structure, on threads of
// their own: the bytes must be those of the same document saved from memory, on tmpfs and on
// the temporary folder's file system, and a failing source or damaged saved bytes fail the save.
TEST_F(Bl5Files, ManyLargeDataFilesSaveTheSameBytesAsFromMemory)
{
    // Around the copy's size limit and its windows, odd offsets in the image, one small among them.
    const std::vector<std::size_t> sizes{(std::size_t{4} << 20) - 1,    std::size_t{4} << 20,
                                         (std::size_t{4} << 20) + 4095, (std::size_t{6} << 20) + 12345,
                                         (std::size_t{9} << 20) + 3,    1000};
    std::vector<std::filesystem::path> roots{m_folder};
    // /dev/shm is a tmpfs on Linux. Where it is missing, the test covers the temporary folder
    // alone.
    if (std::filesystem::is_directory("/dev/shm"))
        roots.push_back(std::filesystem::path("/dev/shm") / (m_folder.filename().string() + "_shm"));
    for (const std::filesystem::path& root : roots)
    {
        std::filesystem::create_directories(root);
        std::vector<std::string> payloads;
        ScopedSession fromFiles;
        ScopedSession fromMemory;
        for (std::size_t i = 0; i < sizes.size(); ++i)
        {
            std::string payload(sizes[i], '\0');
            // Payload i starts 7 * i places into one running pattern, so data that lands in the
            // wrong item does not pass as right.
            for (std::size_t b = 0; b < payload.size(); ++b)
                payload[b] = static_cast<char>(((b + 7 * i) * 2654435761u) >> 11);
            const std::string source = (root / ("source" + std::to_string(i))).string();
            std::ofstream(source, std::ios::binary)
                .write(payload.data(), static_cast<std::streamsize>(payload.size()));
            // Both documents get the same items, names and bytes in the same order; they differ
            // only in where the data comes from, which is what makes their files comparable byte
            // for byte.
            for (BL5_Item parent : {fromFiles.root(), fromMemory.root()})
            {
                BL5_Item item = appendChild(parent, 135);
                // The names are one to six characters long, which shifts the payloads behind them
                // to uneven offsets.
                BL5_setUtf8(item, 1002, std::string(i + 1, 'n').c_str());
                if (parent == fromMemory.root())
                {
                    bl5InsertBytes(item, payload);
                    continue;
                }
                const std::u16string wide = bl5test::widePath(source);
                BL5_Location location{};
                location.kind = BL5_LOCATION_SAVE_PATH;
                location.data = const_cast<char16_t*>(wide.c_str());
                // The size is left at zero here, and the whole source is taken, as the comparison
                // with the document from memory confirms.
                ASSERT_EQ(BL5_insertData(item, &location, 0), BL5_OK);
            }
            payloads.push_back(std::move(payload));
        }
        const std::string saved = (root / "files.bl5").string();
        const std::string plain = (root / "memory.bl5").string();
        ASSERT_EQ(bl5test::savePath(fromMemory.get(), plain), BL5_OK);
        ASSERT_EQ(bl5test::savePath(fromFiles.get(), saved), BL5_OK) << root;
        const std::string expected = bl5ReadFile(plain);
        EXPECT_TRUE(bl5ReadFile(saved) == expected) << root;

        // Saved again from the saved file: each payload settles its own check as it is copied.
        const std::string again = (root / "again.bl5").string();
        // After a save the session reads its payloads from the file just written, so this one
        // copies from files.bl5 and the next from again.bl5.
        ASSERT_EQ(bl5test::savePath(fromFiles.get(), again), BL5_OK);
        EXPECT_TRUE(bl5ReadFile(again) == expected) << root;
        {
            // Opened for reading and writing together, because output mode alone would empty the
            // file.
            std::fstream damage(again, std::ios::binary | std::ios::in | std::ios::out);
            damage.seekp(static_cast<std::streamoff>(expected.find(payloads[4].substr(0, 64)) + 1000));
            // Combining the old byte with a non-zero constant by XOR makes sure that the byte
            // written differs from the one it replaces.
            damage.put('\x5a' ^ payloads[4][1000]);
        }
        const std::string third = (root / "third.bl5").string();
        // The damage is noticed while the payload is copied, so the bad byte does not end up under
        // a new, valid hash.
        EXPECT_EQ(bl5test::savePath(fromFiles.get(), third), BL5_ERR_BAD_TRAILER) << root;
        EXPECT_FALSE(std::filesystem::exists(third));

        // A source cut short after it was taken fails the save and leaves the target as it was.
        ScopedSession cut;
        for (std::size_t i = 0; i < sizes.size(); ++i)
        {
            const std::u16string wide = bl5test::widePath((root / ("source" + std::to_string(i))).string());
            BL5_Location location{};
            location.kind = BL5_LOCATION_SAVE_PATH;
            location.data = const_cast<char16_t*>(wide.c_str());
            ASSERT_EQ(BL5_insertData(appendChild(cut.root(), 135), &location, 0), BL5_OK);
        }
        // The sources were inserted above at full length. Of the six, source3 alone loses 5000
        // bytes, and that is enough to fail the whole save.
        std::filesystem::resize_file(root / "source3", sizes[3] - 5000);
        EXPECT_EQ(bl5test::savePath(cut.get(), plain), BL5_ERR_IO) << root;
        EXPECT_TRUE(bl5ReadFile(plain) == expected);
        const auto left = std::distance(std::filesystem::directory_iterator(root), {});
        // Six sources plus files.bl5, memory.bl5 and again.bl5 make nine entries; a temporary or a
        // third.bl5 would make ten.
        EXPECT_EQ(left, static_cast<long>(sizes.size()) + 3) << root;

        // A file-size limit below the image: refused when the output is sized, before any copy
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        // Eight MiB, where the payloads alone come to more than 27 MiB.
        limited.rlim_cur = 8 << 20;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        // (its damaged payload would answer BL5_ERR_BAD_TRAILER once copied)
        EXPECT_EQ(bl5test::savePath(fromFiles.get(), third), BL5_ERR_IO) << root;
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(std::filesystem::exists(third));
        // TearDown removes m_folder but knows nothing of the folder under /dev/shm.
        if (root != m_folder)
            std::filesystem::remove_all(root);
    }
}

TEST_F(Bl5Files, SavingOntoTheStreamedFileKeepsEveryReaderCorrect)
{
    const std::string payload(1 << 20, 'p');
    ASSERT_EQ(savePayloadFile(payload), BL5_OK);
    ScopedSession streamed;
    ASSERT_EQ(bl5test::openPath(streamed.get(), m_path), BL5_OK);
    BL5_Item item = BL5_getItem(streamed.root(), 5, 0);
    // Created before the edits and the saves, so it has to go on reading correctly after the file
    // beneath it is replaced.
    BL5_Stream stream = BL5_createStream(streamed.get(), nullptr);
    BL5_setUtf8(BL5_getItem(streamed.root(), 5, 0), 1002, "renamed");
    BL5_Item added = appendChild(streamed.root(), 5);
    bl5InsertBytes(added, "fresh");
    // The first round replaces the file that was opened, the second the file the session wrote
    // itself.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(bl5test::savePath(streamed.get(), m_path), BL5_OK) << round;
        std::string read(payload.size(), '\0');
        // Read both through the old stream and through the session, since either could still refer
        // to the replaced file.
        ASSERT_EQ(BL5_readStream(stream, BL5_valueHandle(item, 1063), 0, read.data(), read.size()), BL5_OK);
        EXPECT_EQ(read, payload);
        EXPECT_EQ(bl5test::readAllValue(item, 1063), payload);
    }
    EXPECT_EQ(fileCount(), 1u);
    ScopedSession reopened;
    ASSERT_EQ(bl5test::openPath(reopened.get(), m_path), BL5_OK);
    bl5test::expectSameTree(streamed.root(), reopened.root());
    EXPECT_EQ(BL5_destroyStream(stream), BL5_OK);
    // Destroying a stream twice is reported as an error, so the handle is known to be dead.
    EXPECT_EQ(BL5_destroyStream(stream), BL5_ERR_INVALID_HANDLE);
}

// A copy of a value still on disk has an extent of its own: rewriting the original, or saving
// onto the file, leaves the copy reading its bytes.
TEST_F(Bl5Files, ACopyOfDataOnDiskKeepsItsBytesWhenTheOriginalIsRewritten)
{
    const std::string payload(1 << 20, 'p');
    ASSERT_EQ(savePayloadFile(payload), BL5_OK);
    ScopedSession streamed;
    ASSERT_EQ(bl5test::openPath(streamed.get(), m_path), BL5_OK);
    BL5_Item original = BL5_getItem(streamed.root(), 5, 0);
    BL5_Item copy = appendChild(streamed.root(), 5);
    ASSERT_EQ(BL5_copyValue(1063, original, copy), BL5_OK);
    int descriptor = -1;
    std::uint64_t offset = 0;
    int ownCheck = 0;
    // Success here shows that the copy is still backed by a file. Had it been loaded into memory,
    // the rest of the test would not cover extents on disk.
    EXPECT_EQ(BL5_getValueFile(streamed.get(), BL5_valueHandle(copy, 1063), &descriptor, &offset, &ownCheck),
              BL5_OK);
    // One byte at offset 0 is changed. Were the extent shared, the copy would begin with q as
    // well.
    ASSERT_EQ(BL5_writeValue(streamed.get(), BL5_valueHandle(original, 1063), 0, "q", 1), BL5_OK);
    std::string rewritten = payload;
    rewritten[0] = 'q';
    EXPECT_EQ(bl5test::readAllValue(original, 1063), rewritten);
    EXPECT_EQ(bl5test::readAllValue(copy, 1063), payload);
    ASSERT_EQ(bl5test::savePath(streamed.get(), m_path), BL5_OK);
    EXPECT_EQ(bl5test::readAllValue(copy, 1063), payload);

    ScopedSession reopened;
    ASSERT_EQ(bl5test::openPath(reopened.get(), m_path), BL5_OK);
    // The original keeps index 0 and the copy, appended later, has index 1.
    EXPECT_EQ(bl5test::readAllValue(BL5_getItem(reopened.root(), 5, 0), 1063), rewritten);
    EXPECT_EQ(bl5test::readAllValue(BL5_getItem(reopened.root(), 5, 1), 1063), payload);
}

TEST_F(Bl5Files, DamagedFilesFailTheirIntegrityCheck)
{
    ScopedSession source;
    BL5_setUtf8(source.root(), 1002, "checked");
    ASSERT_EQ(bl5test::savePath(source.get(), m_path), BL5_OK);
    std::string bytes = bl5ReadFile(m_path);
    // The trailer takes the last 24 bytes, so 30 from the end is inside the image, six bytes
    // before the trailer.
    bytes[bytes.size() - 30] ^= 1;
    std::ofstream(m_path, std::ios::binary) << bytes;
    ScopedSession session;
    EXPECT_EQ(bl5test::openPath(session.get(), m_path), BL5_ERR_BAD_TRAILER);
    // A missing file is an input error, kept apart from a failed check.
    EXPECT_EQ(bl5test::openPath(session.get(), (m_folder / "none").string()), BL5_ERR_IO);
}

// A small log with a data value, saved as a file: with the current trailer, or with the
// whole-image trailer of earlier saves.
struct Bl5SmallLog
{
    std::string payload;
    std::string file;
    // Length of the image without its trailer, and so the offset at which the trailer begins in
    // file.
    size_t imageSize = 0;
};

// The current form is saved by the library at path. The earlier form is put together here and
// nothing is written to path, so the caller has to write log.file itself.
Bl5SmallLog bl5SmallLog(bool earlierTrailer, const std::string& path)
{
    Bl5SmallLog log;
    // Seven is odd, so i * 7 modulo 256 takes each byte value once. The payload then has no
    // repeats inside it, which helps to find it in the image.
    for (int i = 0; i < 256; ++i)
        log.payload += static_cast<char>(i * 7);
    ScopedSession source;
    BL5_setUtf8(source.root(), 1002, "small log");
    BL5_Item channel = appendChild(source.root(), 135);
    bl5test::setNumber<uint32_t>(channel, 10000, 99);
    bl5InsertBytes(channel, log.payload);
    BL5_setUtf8(appendChild(channel, 6), 1002, "after the data");
    const std::vector<unsigned char> image = bl5test::saveToMemory(source.get());
    log.imageSize = image.size();
    if (!earlierTrailer)
    {
        EXPECT_EQ(bl5test::savePath(source.get(), path), BL5_OK);
        log.file = bl5ReadFile(path);
        return log;
    }
    const std::string bytes(image.begin(), image.end());
    const size_t at = bytes.find(log.payload);
    std::string structure = bytes;
    // The second hash covers the image with the payload cut out.
    structure.erase(at, log.payload.size());
    // Tag and number take 8 bytes and the two hashes 16, which gives the 24 bytes of a trailer.
    // The whole image is hashed first, then the structure, both with seed 0 and stored low half
    // first.
    log.file = bytes + "BL5T" + bl5test::bl5U32(1);
    for (const std::string& part : {bytes, structure})
    {
        const uint64_t hash = XXH64(part.data(), part.size(), 0);
        log.file +=
            bl5test::bl5U32(static_cast<uint32_t>(hash)) + bl5test::bl5U32(static_cast<uint32_t>(hash >> 32));
    }
    return log;
}

// What a damaged file gives: refused on open, or refused on every read of the damaged value;
// never the damaged bytes.
void bl5ExpectRefused(const std::string& path, const std::string& payload, const std::string& where,
                      bool saveToo)
{
    ScopedSession session;
    // Refusing the file at once is a full pass; the rest concerns files whose damaged data is
    // noticed on reading.
    if (bl5test::openPath(session.get(), path) != BL5_OK)
        return;
    BL5_Item channel = BL5_getItem(session.root(), 135, 0);
    ASSERT_NE(channel, nullptr) << where;
    std::string read(payload.size(), '\0');
    // The second attempt shows that a failed check is not remembered as done, which would let the
    // next read through.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Sixteen bytes from the start are asked for although the damage may lie further on, so
        // the whole value has to be checked before any part is handed out.
        EXPECT_EQ(BL5_readValue(session.get(), BL5_valueHandle(channel, 1063), 0, read.data(), 16),
                  BL5_ERR_BAD_TRAILER)
            << where;
        EXPECT_STREQ(BL5_lastErrorString(session.get()), "The integrity check of the file failed") << where;
    }
    // This call returns a byte count instead of an error code, so failure shows as 0.
    EXPECT_EQ(BL5_getValue(channel, 1063, read.data(), static_cast<uint32_t>(read.size())), 0) << where;
    EXPECT_NE(BL5_moveToRam(session.get()), BL5_OK) << where;
    if (saveToo)
    {
        EXPECT_EQ(bl5test::savePath(session.get(), path + ".copy"), BL5_ERR_BAD_TRAILER)
            << where << ": saved under a fresh hash";
    }
}

// The parameter is passed to bl5SmallLog: true for the earlier trailer, false for the current one.
class Bl5Damage : public Bl5Files, public ::testing::WithParamInterface<bool>
{
};

TEST_P(Bl5Damage, EveryFlippedByteAndEveryCutIsRefused)
{
    const Bl5SmallLog log = bl5SmallLog(GetParam(), m_path);
    {
        // Needed for the earlier trailer, which is not on disk yet; for the current one it writes
        // the same bytes again. Opening it intact proves that later refusals come from the damage
        // and not from a badly built file.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << log.file;
        ScopedSession intact;
        ASSERT_EQ(bl5test::openPath(intact.get(), m_path), BL5_OK);
        EXPECT_EQ(bl5test::readAllValue(BL5_getItem(intact.root(), 135, 0), 1063), log.payload);
    }
    const std::string damaged = (m_folder / "damaged.bl5").string();
    const size_t payloadAt = log.file.find(log.payload);
    for (size_t i = 0; i < log.file.size(); ++i)
    {
        std::string bytes = log.file;
        // XOR with 0x10 flips one bit, so the byte is sure to change. The loop covers header,
        // structure, payload and trailer alike.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
        const std::string where = "flip at " + std::to_string(i);
        // Saving is tried for a single flip, 100 bytes into the payload, where the damage lies
        // beyond the 16 bytes read.
        bl5ExpectRefused(damaged, log.payload, where, i == payloadAt + 100);
        ScopedSession memory;
        // An image in memory has to be refused on opening, even where a file may open and fail
        // later on reading.
        EXPECT_NE(bl5test::openMemory(memory.get(), std::vector<unsigned char>(bytes.begin(), bytes.end())),
                  BL5_OK)
            << where << " from memory";
    }
    // Cut at the end of the image, the file is a complete image without a trailer, as memory
    // saves write; every other cut is damage, and one inside the trailer says it is cut short.
    for (size_t size = 0; size < log.file.size(); ++size)
    {
        if (size == log.imageSize)
            continue;
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << log.file.substr(0, size);
        ScopedSession session;
        const int opened = bl5test::openPath(session.get(), damaged);
        EXPECT_NE(opened, BL5_OK) << "cut at " << size;
        if (size > log.imageSize)
        {
            // Past imageSize part of the trailer is present. For example, imageSize + 1 leaves one
            // byte of its 24.
            EXPECT_EQ(opened, BL5_ERR_TRUNCATED) << "cut at " << size;
        }
    }
}

// These names become part of the test name, so the fixture's folder ends in "_Current" or
// "_EarlierWholeImage" once the slash is replaced.
INSTANTIATE_TEST_SUITE_P(Trailers, Bl5Damage, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "EarlierWholeImage" : "Current"; });

TEST_F(Bl5Files, ProtectedDocumentsAreUnreadableAndCheckTheirKey)
{
    ScopedSession source;
    BL5_setUtf8(source.root(), 1002, "secret name");
    bl5InsertBytes(appendChild(source.root(), 5), "secret data");
    BL5_Options options{};
    options.kind = 2;
    options.protection = {3, 1, 0, 0};
    options.key = {2, 4, "key1"};
    ASSERT_EQ(bl5test::savePath(source.get(), m_path, &options), BL5_OK);
    const std::string bytes = bl5ReadFile(m_path);
    // The 19 header bytes stay readable, so the file can still be recognised as a BL5 document.
    EXPECT_EQ(bytes.substr(0, 19), std::string("BRINDLE v1.00 file\x1A"));
    // Both the name and the data contain this word, so one search covers text and payload.
    EXPECT_EQ(bytes.find("secret"), std::string::npos);

    // A key is compared when one is given: opening without options yields the whole tree, while a
    // different key is refused below.
    ScopedSession keyless;
    ASSERT_EQ(bl5test::openPath(keyless.get(), m_path), BL5_OK);
    EXPECT_EQ(BL5_fileType(keyless.get()), BL5_FILE_TYPE_PROTECTED);
    bl5test::expectSameTree(source.root(), keyless.root());

    BL5_Options wrong = options;
    wrong.key = {2, 4, "key2"};
    ScopedSession refused;
    EXPECT_EQ(bl5test::openPath(refused.get(), m_path, &wrong), BL5_ERR_WRONG_KEY);
    EXPECT_EQ(BL5_getTypeList(refused.root(), nullptr, 0), 0);

    const std::vector<unsigned char> image = bl5test::saveToMemory(source.get(), &options);
    ScopedSession fromMemory;
    ASSERT_EQ(bl5test::openMemory(fromMemory.get(), image, &options), BL5_OK);
    bl5test::expectSameTree(source.root(), fromMemory.root());
    std::vector<unsigned char> tampered = image;
    // A memory image has no file trailer, so the change is reported as corrupt contents and not as
    // a bad trailer.
    tampered[tampered.size() / 2] ^= 0x10;
    ScopedSession damaged;
    EXPECT_EQ(bl5test::openMemory(damaged.get(), tampered), BL5_ERR_CORRUPT);

    // A file save closes with a trailer of 24 bytes: a cut inside it leaves the file short.
    for (const size_t cut : {1, 8, 23})
    {
        const std::vector<unsigned char> cutShort(bytes.begin(),
                                                  bytes.end() - static_cast<std::ptrdiff_t>(cut));
        ScopedSession session;
        EXPECT_EQ(bl5test::openMemory(session.get(), cutShort, &options), BL5_ERR_TRUNCATED) << cut;
    }
}

// Readers of data values on eight threads while the owner walks the tree.
TEST_F(Bl5Files, EightThreadsReadDataValuesWhileTheOwnerWalks)
{
    ScopedSession source;
    for (int i = 0; i < 64; ++i)
    {
        BL5_Item item = appendChild(source.root(), 5);
        // One letter fills an item's 64 KiB, so a reader can tell from any byte whether it got the
        // right item.
        bl5InsertBytes(item, std::string(64 << 10, static_cast<char>('A' + i % 26)));
        bl5test::setNumber<uint32_t>(item, 10000, static_cast<uint32_t>(i));
    }
    ASSERT_EQ(bl5test::savePath(source.get(), m_path), BL5_OK);
    ScopedSession session;
    ASSERT_EQ(bl5test::openPath(session.get(), m_path), BL5_OK);
    std::vector<BL5_Value> handles;
    // The handles are collected before the threads start, so the readers use ready handles and
    // leave the tree to the owner.
    for (int i = 0; i < 64; ++i)
        handles.push_back(BL5_valueHandle(BL5_getItem(session.root(), 5, i), 1063));

    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back(
            [&, t]
            {
                BL5_Stream stream = BL5_createStream(session.get(), nullptr);
                std::vector<char> buffer(4096);
                for (int round = 0; round < 400; ++round)
                {
                    // Seven shares no factor with 64, so 400 rounds take a thread through all
                    // items about six times, while t gives the threads different starting points.
                    const int i = (round * 7 + t) % 64;
                    // The remainder stays below 61440, so a read of 4096 bytes ends inside the
                    // 65536 of the item. Round 200 gives 101800 % 61440 = 40360.
                    const uint64_t offset = static_cast<uint64_t>(round * 509) % ((64 << 10) - 4096);
                    const int result =
                        round % 2
                            ? BL5_readStream(stream, handles[i], offset, buffer.data(), buffer.size())
                            : BL5_readValue(session.get(), handles[i], offset, buffer.data(), buffer.size());
                    // The first and last byte suffice to catch a wrong item or a short read.
                    // Failures go into an atomic counter, which is judged on the main thread.
                    if (result != BL5_OK || buffer[0] != 'A' + i % 26 || buffer[4095] != 'A' + i % 26)
                        ++failures;
                }
            });
    int sum = 0;
    for (int walk = 0; walk < 200; ++walk)
        for (int i = 0; i < BL5_getItemCount(session.root(), 5); ++i)
            sum += static_cast<int>(bl5test::getNumber<uint32_t>(BL5_getItem(session.root(), 5, i), 10000));
    // Joined before the counter is read and before session and handles, which the threads use by
    // reference, go out of scope.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    // The numbers 0 to 63 add up to 2016, and 200 walks make 403200. A wrong sum means the walk
    // was disturbed by the readers.
    EXPECT_EQ(sum, 200 * (63 * 64 / 2));
}

} // namespace
