/*
 * Runs file streams against real files in a fresh temporary folder and compares the outcome with
 * what the file system then holds. The tests go from opening, where numeric flags choose access
 * and disposition, through transfers, seeks and error codes to clones, self-deleting temporary
 * files and the buffer. A stream works on a Win32File that file() hands out. Small writes wait in
 * the buffer until something such as flush, size, file, clone or close writes them out, so the
 * order of these calls decides what another reader of the file sees.
 */
#include "ulvo_filestream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ulvo;
using ::testing::StartsWith;

namespace
{

// A private folder per test with helpers to make and inspect files in it.
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer and not a literal.
        // The folder member is set after success, so a failed call leaves it empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-stream-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    // Streams local to a test body are gone by now, so their descriptors are closed and their
    // buffers written before the folder is removed.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string make(const std::string& name, const std::string& content) const
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned. Existing content is replaced.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    static std::string contentOf(const std::string& file)
    {
        // Reads through a descriptor of its own, so it shows what has reached the file and not
        // what still waits in a stream's buffer. A file that can't be opened gives an empty
        // string.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string readAll(TStream& stream)
    {
        std::string out;
        // Asks for what remains after the current position, so a stream standing in the middle
        // yields its tail.
        stream.readString(out, static_cast<std::uint32_t>(stream.size() - stream.position()));
        return out;
    }

    // The error comes out of a constructor, so there is no stream to inspect afterwards; the
    // copied exception carries the code and message. If the open succeeds, logic_error fails the
    // test.
    template<class E>
    static E openError(const std::function<void()>& open)
    {
        try
        {
            open();
        }
        catch (const E& error)
        {
            return error;
        }
        throw std::logic_error("expected exception not thrown");
    }

    std::filesystem::path folder;
};

TEST_F(FileStreamTest, AMissingFileAndAMissingFolderGiveDifferentErrors)
{
    const std::string missingFile = path("missing.bin");
    const auto fileError = openError<WinApiException>([&] { TFileStream(missingFile, 1); });
    EXPECT_EQ(fileError.code(), 2u);
    EXPECT_THAT(toUtf8(fileError.message()), StartsWith("Failed to open file '" + missingFile + "'"));

    const std::string missingFolder = path("no-such-folder/file.bin");
    EXPECT_EQ(openError<WinApiException>([&] { TFileStream(missingFolder, 1); }).code(), 3u);
    // Flag 8 creates a missing file but not a missing folder, so the code stays 3.
    EXPECT_EQ(openError<WinApiException>([&] { TFileStream(missingFolder, 8); }).code(), 3u);
    EXPECT_EQ(openError<WinApiException>([&] { TFileStream(missingFile, 2); }).code(), 2u);
    // A folder is not a file.
    EXPECT_EQ(openError<WinApiException>([&] { TFileStream(folder.string(), 1); }).code(), 5u);
}

TEST_F(FileStreamTest, FlagsChooseAccessAndDisposition)
{
    // 3: read and write, created when missing, kept when present.
    {
        // The inner scope closes the stream, which writes out the buffered bytes before the file
        // is opened again.
        TFileStream stream(path("a.bin"), 3);
        stream.write("hello", 5);
    }
    {
        TFileStream stream(path("a.bin"), 3);
        EXPECT_EQ(stream.size(), 5);
        EXPECT_EQ(readAll(stream), "hello");
    }
    // 8: created or emptied, write only.
    {
        TFileStream stream(path("a.bin"), 8);
        EXPECT_EQ(stream.size(), 0);
        stream.write("new", 3);
        char c;
        // The access is checked by the read itself, although the stream has just written to its
        // buffer.
        EXPECT_THROW(stream.read(&c, 1), EReadError);
    }
    EXPECT_EQ(contentOf(path("a.bin")), "new");
    // 1, 16, 20, 21: read an existing file only.
    for (std::uint32_t flags : {1u, 16u, 20u, 21u})
    {
        TFileStream stream(path("a.bin"), flags);
        EXPECT_EQ(readAll(stream), "new");
        // The single byte would fit into the buffer, yet the write fails at once and not at a
        // later flush.
        EXPECT_THROW(stream.write("x", 1), EWriteError);
    }
    // Write access without read or create empties an existing file and creates none.
    {
        TFileStream stream(path("a.bin"), 2);
        EXPECT_EQ(stream.size(), 0);
    }
    EXPECT_EQ(openError<WinApiException>([&] { TFileStream(path("b.bin"), 2); }).code(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path("b.bin")));
}

TEST_F(FileStreamTest, DescriptorsAreCloseOnExec)
{
    TFileStream stream(make("a.bin", "x"), 1);
    // Without this flag the descriptor would stay open in a program started through exec.
    EXPECT_TRUE(::fcntl(stream.file().handle(), F_GETFD) & FD_CLOEXEC);
}

TEST_F(FileStreamTest, ShortReadsAndFailedTransfersCarryTheirCodes)
{
    TFileStream stream(make("a.bin", "abc"), 1);
    char buffer[4] = {};
    try
    {
        stream.read(buffer, 4);
        ADD_FAILURE() << "no exception";
    }
    catch (const EReadError& error)
    {
        EXPECT_EQ(error.message(), "Failed to read from stream: End of stream");
        // The text equals that of a slice read past its end, but the code is 30 here and 38 there.
        EXPECT_EQ(error.code(), 30u);
    }
    // A write on a read-only descriptor fails in the system: its text follows the prefix.
    try
    {
        stream.write("x", 1);
        ADD_FAILURE() << "no exception";
    }
    catch (const EWriteError& error)
    {
        EXPECT_THAT(toUtf8(error.message()), StartsWith("Failed to write to stream: "));
        EXPECT_EQ(error.code(), 6u);
    }
}

TEST_F(FileStreamTest, CountsBeyond32BitsFailBeforeMovingAnything)
{
    TFileStream stream(make("a.bin", "abc"), 3);
    char byte = 0;
    // This is 2^32, whose low 32 bits are zero: cut to that width, it would look like a transfer
    // of nothing that succeeded. The buffer is a single byte, so the refusal has to come before
    // memory is touched.
    const std::int64_t huge = 0x100000000LL;
    try
    {
        stream.read(&byte, huge);
        ADD_FAILURE() << "no exception";
    }
    catch (const EReadError& error)
    {
        EXPECT_EQ(error.code(), 30u);
    }
    try
    {
        stream.write(&byte, huge);
        ADD_FAILURE() << "no exception";
    }
    catch (const EWriteError& error)
    {
        EXPECT_EQ(error.message(), "Failed to write to stream: Did not complete write.");
        EXPECT_EQ(error.code(), 29u);
    }
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(contentOf(path("a.bin")), "abc");
}

TEST_F(FileStreamTest, SeekMayPassTheEndAndTheHolderResizes)
{
    TFileStream stream(make("a.bin", "0123456789"), 3);
    // The offset is added to the end, 10 - 3 = 7, unlike a slice, which subtracts it.
    EXPECT_TRUE(stream.seek(-3, 2));
    EXPECT_EQ(stream.position(), 7);
    EXPECT_TRUE(stream.seek(2, 1));
    EXPECT_EQ(stream.position(), 9);
    EXPECT_FALSE(stream.seek(-1, 0));
    EXPECT_FALSE(stream.seek(0, 3));
    EXPECT_EQ(stream.position(), 9);
    // A position behind the end is allowed and doesn't change the file. The write at 12 then
    // extends it to 13 bytes.
    EXPECT_TRUE(stream.seek(12, 0));
    stream.write("x", 1);
    EXPECT_EQ(stream.size(), 13);

    Win32File& file = stream.file();
    EXPECT_TRUE(file.setSize(4));
    EXPECT_EQ(file.size(), 4);
    EXPECT_EQ(file.position(), 4);
    // The position is 4 after setSize, yet the file ends up empty: truncate does not cut at the
    // current position.
    EXPECT_TRUE(file.truncate());
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.position(), 0);
    stream.flush();

    EXPECT_EQ(file.writeSome("abc", 3), 3);
    EXPECT_TRUE(file.seek(1, 0));
    char buffer[8] = {};
    // Two of the eight bytes exist behind position 1, and the short count is an ordinary result.
    // The holder reports the end as 0 and a failure as -1, where the stream throws.
    EXPECT_EQ(file.readSome(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(file.readSome(buffer, 8), 0);

    stream.close();
    EXPECT_FALSE(stream.isOpen());
    // The reference still names the holder inside the stream, which outlives close; its calls now
    // report failure through their results, while size on the stream throws.
    EXPECT_FALSE(file.truncate());
    EXPECT_EQ(file.readSome(buffer, 8), -1);
    EXPECT_EQ(file.position(), 0);
    EXPECT_THROW(stream.size(), EReadError);
}

TEST_F(FileStreamTest, TheHolderKeepsThePathOnlyWhenOpenedDirectly)
{
    const std::string file = make("a.bin", "abc");
    Win32File holder;
    EXPECT_FALSE(holder.isOpen());
    holder.open(file, 1);
    EXPECT_EQ(toUtf8(holder.path()), file);
    // A failed tryOpen also gives up the file held before, along with its path.
    EXPECT_FALSE(holder.tryOpen(path("missing"), 1));
    EXPECT_FALSE(holder.isOpen());
    EXPECT_TRUE(holder.path().empty());
    // A holder opened through its constructor reports no path, unlike one opened through open.
    EXPECT_TRUE(Win32File(file, 1).path().empty());
}

TEST_F(FileStreamTest, ACloneHasItsOwnDescriptorAtPositionZero)
{
    TFileStream stream(make("a.bin", "abcdef"), 1);
    stream.seek(4, 0);
    auto copy = stream.clone();
    ASSERT_TRUE(copy->isOpen());
    // Separate descriptors alone would not be enough: a duplicated one shares its file offset. The
    // positions 0 and 4 checked below show that the offsets are independent too.
    EXPECT_NE(static_cast<TFileStream&>(*copy).file().handle(), stream.file().handle());
    EXPECT_EQ(copy->position(), 0);
    EXPECT_EQ(readAll(*copy), "abcdef");
    EXPECT_EQ(stream.position(), 4);

    TFileStream closed;
    // Cloning a closed stream gives a closed stream and not an error.
    EXPECT_FALSE(closed.clone()->isOpen());
}

TEST_F(FileStreamTest, ACloneFollowsARenameButNeverOpensAnotherFile)
{
    TFileStream renamed(make("a.bin", "abc"), 1);
    std::filesystem::rename(path("a.bin"), path("b.bin"));
    auto copy = renamed.clone();
    ASSERT_TRUE(copy->isOpen());
    EXPECT_EQ(readAll(*copy), "abc");

    // The descriptor's name now reads ".../c.bin (deleted)"; a new file under that name is a
    // different file.
    TFileStream deleted(make("c.bin", "old"), 1);
    std::filesystem::remove(path("c.bin"));
    // The result is a stream object in closed state, not a null pointer, so callers have to ask
    // isOpen.
    EXPECT_FALSE(deleted.clone()->isOpen());
    make("c.bin", "new");
    EXPECT_FALSE(deleted.clone()->isOpen());

    Win32File holder;
    // Opened this way the holder remembers its path, and a different file now exists there. The
    // copy must compare the files and not just reopen the name.
    holder.open(make("d.bin", "old"), 1);
    std::filesystem::remove(path("d.bin"));
    make("d.bin", "new");
    EXPECT_FALSE(Win32File(holder).isOpen());
}

TEST_F(FileStreamTest, ACloneNeitherTruncatesNorRecreates)
{
    // These flags empty the file on opening, so a clone that reused them as they are would wipe
    // "data". 8 has to come first because 2 alone does not create the missing file.
    for (std::uint32_t flags : {8u, 2u, 10u})
    {
        TFileStream stream(path("a.bin"), flags);
        stream.write("data", 4);
        auto copy = stream.clone();
        ASSERT_TRUE(copy->isOpen());
        // The four bytes were still buffered when clone was called, so a full size shows that they
        // were written out first.
        EXPECT_EQ(copy->size(), 4) << flags;
        EXPECT_EQ(contentOf(path("a.bin")), "data") << flags;
    }
}

TEST_F(FileStreamTest, ATemporaryFileIsPrivateAndGoesWithItsStream)
{
    const std::string file = path("cache.tmp");
    {
        TempFileStream stream(file);
        EXPECT_EQ(toUtf8(stream.path()), file);
        struct stat status;
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        // The permission bits must match exactly: the owner may read and write, group and others
        // have no access.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        stream.write("abc", 3);
        stream.seek(0, 0);
        EXPECT_EQ(readAll(stream), "abc");
        try
        {
            // The file is removed along with its stream, and the stream refuses to be cloned.
            stream.clone();
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& error)
        {
            EXPECT_EQ(error.message(), "Can't clone a temporary file stream");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(file));

    TempFileStream closing(file);
    // The removal happens in close already and doesn't wait for the destructor.
    closing.close();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(FileStreamTest, ATemporaryFileIsEmptiedWhenItExists)
{
    const std::string file = make("cache.tmp", "stale");
    TempFileStream stream(file);
    EXPECT_EQ(stream.size(), 0);
}

TEST_F(FileStreamTest, ASwappedTemporaryPathIsNotDeleted)
{
    const std::string file = path("cache.tmp");
    {
        TempFileStream stream(file);
        // The stream's own file moves to another name and a different file takes its place.
        // Removal must therefore compare the file behind the path with the open one; afterwards
        // both files are still there.
        std::filesystem::rename(file, path("moved.tmp"));
        make("cache.tmp", "someone else's");
    }
    EXPECT_EQ(contentOf(file), "someone else's");
    EXPECT_TRUE(std::filesystem::exists(path("moved.tmp")));

    {
        TempFileStream stream(file);
        std::filesystem::remove(file);
        // Here the path becomes a link to a file the stream never opened. Neither the link nor its
        // target may be removed.
        std::filesystem::create_symlink(path("moved.tmp"), file);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_TRUE(std::filesystem::exists(path("moved.tmp")));
}

TEST_F(FileStreamTest, ATemporaryFileIsNeverOpenedThroughALink)
{
    make("target.bin", "keep");
    std::filesystem::create_symlink(path("target.bin"), path("link.tmp"));
    // The open must fail before the target is emptied; otherwise "keep" would be lost even though
    // an exception was thrown.
    EXPECT_THROW(TempFileStream(path("link.tmp")), WinApiException);
    EXPECT_EQ(contentOf(path("target.bin")), "keep");
}

TEST_F(FileStreamTest, ReadFileTakesTheWholeFile)
{
    // The old content shows that readFile replaces the vector and doesn't append, also when the
    // file is empty.
    std::vector<std::uint8_t> out{1, 2, 3};
    fs::readFile(make("empty.bin", ""), out);
    EXPECT_TRUE(out.empty());
    fs::readFile(make("a.bin", std::string("a\0b", 3)), out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'a', 0, 'b'}));
    EXPECT_THROW(fs::readFile(path("missing.bin"), out), WinApiException);
}

// The buffer of the file stream: everything read, written, sized or positioned through it, by it
// or by another descriptor, agrees with the file.
class BufferedFileStreamTest : public FileStreamTest
{
protected:
    // Taken from the class, so the offsets around the buffer edges follow a change of its size.
    static constexpr std::int64_t kBuffer = TFileStream::kBufferSize;

    static std::string pattern(std::int64_t length)
    {
        std::string bytes(static_cast<std::size_t>(length), '\0');
        // i * 7 alone repeats every 256 bytes, which would hide a read that is off by that
        // distance. The second term shifts it: byte 0 is 0, while byte 256 is 1792 + 1, stored as
        // 1.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        return bytes;
    }

    static std::string take(TStream& stream, std::int64_t count)
    {
        std::string out(static_cast<std::size_t>(count), '\0');
        stream.read(out.data(), count);
        return out;
    }
};

TEST_F(BufferedFileStreamTest, ReadsAndSeeksAcrossTheBufferEdges)
{
    const std::string content = pattern(3 * kBuffer + 17);
    TFileStream stream(make("a.bin", content), 1);
    const struct
    {
        std::int64_t offset;
        int origin;
        std::int64_t count;
    } steps[] = {
        {0, 0, 4},               // fills the buffer
        {kBuffer - 6, 0, 4},     // inside, up to 2 bytes before the edge
        {0, 1, 8},               // across the edge
        {-20, 1, 12},            // back across the edge
        {-kBuffer / 2, 1, 3},    // far back, relative to the handed-out position
        {-5, 2, 5},              // the last bytes
        {1, 0, 2 * kBuffer + 3}, // rest of a buffer, then straight into the caller's memory
        {-kBuffer, 1, kBuffer},  // exactly a buffer's worth
        {kBuffer - 1, 0, 1},
    };
    // Steps with origin 1 continue from where the step before ended. The second ends at kBuffer -
    // 2, so the third reads 8 bytes up to kBuffer + 6, and going back 20 from there starts at
    // kBuffer - 14.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.offset);
        ASSERT_TRUE(stream.seek(step.offset, step.origin));
        const std::int64_t at = stream.position();
        EXPECT_EQ(take(stream, step.count), content.substr(static_cast<std::size_t>(at), step.count));
        EXPECT_EQ(stream.position(), at + step.count);
    }

    // A refused seek keeps the position and the data after it.
    EXPECT_FALSE(stream.seek(-kBuffer - 1, 1));
    // The last step ended at kBuffer, so the refused seek aimed at -1.
    EXPECT_EQ(stream.position(), kBuffer);
    EXPECT_EQ(take(stream, 4), content.substr(static_cast<std::size_t>(kBuffer), 4));
}

TEST_F(BufferedFileStreamTest, AShortReadAtTheEndMovesPastWhatWasThere)
{
    // With length 3 the read ends within the first buffer; with kBuffer + 3 the end lies beyond
    // one buffer's length.
    for (const std::int64_t length : {std::int64_t{3}, kBuffer + 3})
    {
        SCOPED_TRACE(length);
        TFileStream stream(make("a.bin", pattern(length)), 1);
        EXPECT_TRUE(stream.seek(length - 3, 0));
        take(stream, 1);
        try
        {
            take(stream, 4);
            ADD_FAILURE() << "no exception";
        }
        catch (const EReadError& error)
        {
            EXPECT_EQ(error.code(), 30u);
        }
        // Unlike a slice, which stays put when a read is refused, the file stream has used up the
        // two bytes that were left.
        EXPECT_EQ(stream.position(), length);
    }
}

TEST_F(BufferedFileStreamTest, ReadsAndWritesInterleaveAtOnePosition)
{
    const std::string content = pattern(kBuffer + 100);
    std::string expected = content;
    TFileStream stream(make("a.bin", content), 3);
    // Read ahead, then write: the write lands at the position, not after the read-ahead.
    EXPECT_EQ(take(stream, 10), content.substr(0, 10));
    stream.write("ABCD", 4);
    expected.replace(10, 4, "ABCD");
    EXPECT_EQ(stream.position(), 14);
    // Written behind, then read: the read starts after the written bytes.
    EXPECT_EQ(take(stream, 6), content.substr(14, 6));
    stream.write("xy", 2);
    expected.replace(20, 2, "xy");
    EXPECT_TRUE(stream.seek(8, 0));
    // The range 8 to 24 covers both edits, at 10 to 13 and at 20 to 21, with untouched bytes
    // around them.
    EXPECT_EQ(take(stream, 16), expected.substr(8, 16));

    // Small writes around one larger than the buffer.
    const std::string big = pattern(kBuffer + 5);
    EXPECT_TRUE(stream.seek(50, 0));
    stream.write("12", 2);
    // Larger than the buffer, so the pending "12" must reach the file first or the order of the
    // bytes would be lost.
    stream.write(big.data(), static_cast<std::int64_t>(big.size()));
    stream.write("34", 2);
    expected.replace(50, 2, "12");
    expected.replace(52, big.size(), big);
    expected.replace(52 + big.size(), 2, "34");
    // 50 + 2 + (kBuffer + 5) + 2. The file had kBuffer + 100 bytes, so its size doesn't grow.
    EXPECT_EQ(stream.position(), 54 + kBuffer + 5);
    // Asking for the size also writes out the pending "34", which the comparison of the file
    // content after it relies on.
    EXPECT_EQ(stream.size(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(contentOf(path("a.bin")), expected);
}

TEST_F(BufferedFileStreamTest, SizeAndPositionCountBufferedWrites)
{
    TFileStream stream(path("a.bin"), 8);
    for (int i = 0; i < 10; ++i)
        stream.write("ab", 2);
    EXPECT_EQ(stream.position(), 20);
    EXPECT_EQ(stream.size(), 20);
    EXPECT_TRUE(stream.seek(30, 0));
    stream.write("z", 1);
    EXPECT_EQ(stream.position(), 31);
    EXPECT_EQ(stream.size(), 31);
    // The end includes the byte just written: 31 - 1 = 30.
    EXPECT_TRUE(stream.seek(-1, 2));
    EXPECT_EQ(stream.position(), 30);
    stream.close();
    // Ten times "ab", then the bytes 20 to 29 that the seek skipped, which read as zero, then the
    // z at 30.
    EXPECT_EQ(contentOf(path("a.bin")),
              std::string(20, 'a').replace(1, 19, "bababababababababab") + std::string(10, '\0') + "z");
}

TEST_F(BufferedFileStreamTest, AnotherDescriptorSeesWhatWasWritten)
{
    TFileStream writer(path("a.bin"), 3);
    writer.write("hello", 5);
    writer.flush();
    TFileStream reader(path("a.bin"), 20);
    // One byte is handed out, but the reader may have fetched "hello" ahead, which is outdated
    // once the writer changes the file.
    EXPECT_EQ(take(reader, 1), "h");
    // The reader's read-ahead is dropped by its seek.
    writer.seek(0, 0);
    writer.write("J", 1);
    writer.write(" world", 6);
    // This call is also what brings "J world" into the file; there is no flush before the reader
    // looks.
    EXPECT_EQ(writer.size(), 7);
    EXPECT_TRUE(reader.seek(0, 0));
    EXPECT_EQ(readAll(reader), "J world");

    // A clone sees what its source wrote, and the source reads what the clone wrote.
    writer.write("!", 1);
    auto copy = writer.clone();
    EXPECT_EQ(readAll(*copy), "J world!");
    copy->write("?", 1);
    copy->close();
    // The writer stands at 8, which was the end of the file when it was cloned. It has to ask the
    // file again to find the byte the clone added there.
    EXPECT_EQ(take(writer, 1), "?");
}

TEST_F(BufferedFileStreamTest, TheHolderStandsAtTheStreamsPosition)
{
    TFileStream stream(make("a.bin", "0123456789"), 3);
    take(stream, 2);
    // Reading two bytes may have moved the descriptor further ahead; file() sets it back to the
    // position the stream reports.
    EXPECT_EQ(stream.file().position(), 2);
    stream.write("ab", 2);
    // Getting the holder writes out the pending "ab". It replaces bytes 2 and 3, so the size stays
    // 10.
    EXPECT_EQ(stream.file().size(), 10);
    EXPECT_EQ(stream.file().position(), 4);
    EXPECT_EQ(contentOf(path("a.bin")), "01ab456789");
}

// /dev/full takes the open and refuses every write, as a full disk does.
TEST_F(BufferedFileStreamTest, WriteFailuresAreReportedWhereTheDataIsWritten)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    {
        TFileStream stream("/dev/full", 2);
        // A full buffer's worth fails in the write call itself, while the three bytes after it are
        // accepted into the buffer and fail at the flush.
        EXPECT_THROW(stream.write(pattern(kBuffer).data(), kBuffer), EWriteError);
        stream.write("abc", 3);
        try
        {
            stream.flush();
            ADD_FAILURE() << "no exception";
        }
        catch (const EWriteError& error)
        {
            EXPECT_THAT(toUtf8(error.message()), StartsWith("Failed to write to stream: "));
        }
        // Reported once: the lost bytes are not written again.
        EXPECT_NO_THROW(stream.size());
        stream.write("abc", 3);
        // size has to write the pending bytes to know the length, so it can throw a write error
        // too.
        EXPECT_THROW(stream.size(), EWriteError);
        stream.write("abc", 3);
        EXPECT_THROW(stream.close(), EWriteError);
        // close reports the lost bytes but still releases the file, so the destructor has nothing
        // left to write.
        EXPECT_FALSE(stream.isOpen());
    }
    TFileStream dropped("/dev/full", 2);
    // The destructor meets the same refused write here. An exception leaving it would end the
    // process, so reaching the end of the test is the check.
    dropped.write("abc", 3);
}

} // namespace
