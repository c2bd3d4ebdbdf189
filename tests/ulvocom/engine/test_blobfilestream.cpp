#include "ulvocom_blobfilestream.h"

#include "engine_files.h"
#include "file_size_limit.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <filesystem>

using enginetest::readAll;
using enginetest::writeAll;
using ulvocom::BlobFileStream;

namespace
{
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}
} // namespace

TEST(BlobFileStream, ReadsTheFileAndRefusesToReadPastItsEnd)
{
    enginetest::TestFolder folder("blobfile_");
    const auto bytes = pattern(300);
    writeAll(folder.path / "setup.bin", bytes);
    auto stream = BlobFileStream::openForReading(folder.file("setup.bin"));
    EXPECT_EQ(stream->size(), 300);

    std::vector<std::uint8_t> got(256);
    stream->read(got.data(), 256);
    EXPECT_EQ(stream->position(), 256);
    // A short read is a stream error: the blob request then fails the transfer.
    EXPECT_THROW(stream->read(got.data(), 256), ulvo::EReadError);
    ASSERT_TRUE(stream->seek(0, 0));
    EXPECT_FALSE(stream->seek(0, 2));
    got.resize(300);
    stream->read(got.data(), 300);
    EXPECT_EQ(got, bytes);
    stream->close();
    EXPECT_THROW(stream->read(got.data(), 1), ulvo::EReadError);
    EXPECT_THROW(BlobFileStream::openForReading(folder.file("missing.bin")), ulvo::Exception);
}

TEST(BlobFileStream, WrittenFileAppearsOnlyOnCommit)
{
    enginetest::TestFolder folder("blobfile_");
    const auto target = folder.path / "log_setup.bin";
    writeAll(target, {1, 2, 3});
    const auto bytes = pattern(5000);
    auto stream = BlobFileStream::createForWriting(folder.file("log_setup.bin"));
    stream->write(bytes.data(), 3000);
    stream->write(bytes.data() + 3000, 2000);
    EXPECT_EQ(stream->size(), 5000);
    // An earlier good file stays until the new one is whole.
    EXPECT_EQ(readAll(target), (std::vector<std::uint8_t>{1, 2, 3}));
    stream->close();
    ASSERT_TRUE(stream->commit());
    EXPECT_EQ(readAll(target), bytes);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "log_setup.bin.part"));
}

TEST(BlobFileStream, FailedOrAbandonedWriteLeavesNoFile)
{
    enginetest::TestFolder folder("blobfile_");
    const auto target = folder.path / "blob.bin";
    {
        // Aborted read: the owner drops the stream without committing it.
        auto stream = BlobFileStream::createForWriting(folder.file("blob.bin"));
        const auto bytes = pattern(100);
        stream->write(bytes.data(), 100);
        stream->close();
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "blob.bin.part"));

    const auto bytes = pattern(256 * 1024);
    auto stream = BlobFileStream::createForWriting(folder.file("blob.bin"));
    bool refused = false;
    {
        ryn::testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.held());
        for (std::size_t at = 0; at < bytes.size() && !refused; at += 1024)
        {
            try
            {
                stream->write(bytes.data() + at, 1024);
            }
            catch (const ulvo::EWriteError&)
            {
                refused = true;
            }
        }
        refused = !stream->commit() || refused;
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(stream->commit());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "blob.bin.part"));
}
