// A setup file reaches its target whole or not at all.
#include "export_filecommit.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

// A disk that fills up after 100 bytes.
ssize_t fullDiskWrite(int fd, const void* data, std::size_t size)
{
    // Lives across calls because the operation is a plain function pointer without state: of 1000
    // bytes the first call takes 100, and the next finds no room, resets the count for a later use
    // and fails with ENOSPC.
    static thread_local std::size_t written = 0;
    if (size == 0)
        return 0;
    const std::size_t room = written >= 100 ? 0 : 100 - written;
    if (room == 0)
    {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    const ssize_t done = ::write(fd, data, std::min(room, size));
    if (done > 0)
        written += static_cast<std::size_t>(done);
    return done;
}

// Reports success each time, so the failure under test comes from the write alone.
int okFsync(int)
{
    return 0;
}

std::vector<std::uint8_t> readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t entries(const std::string& folder)
{
    // A value-initialised directory_iterator is the end iterator, so this counts the entries
    // directly in the folder, without descending.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ExportFileCommit, AFullDiskLeavesTheOldFileAsItWas)
{
    ulvo::testing::FixtureFolder folder;
    const std::string target = folder.path("setup.kvtp");
    const std::vector<std::uint8_t> old(40, 0x5A);
    ryn::commitExportFile(ulvo::fromUtf8(target.c_str()), old);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A new target file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const ryn::ExportFileOps full{&fullDiskWrite, &okFsync};
    try
    {
        ryn::commitExportFile(ulvo::fromUtf8(target.c_str()), std::vector<std::uint8_t>(1000, 1), full);
        FAIL() << "no error";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Failed to write file '" + target + "'");
    }
    EXPECT_EQ(readAll(target), old);
    EXPECT_EQ(entries(folder.path("")), 1u) << "the temporary file is left behind";
}

TEST(ExportFileCommit, AMissingFolderIsAnError)
{
    ulvo::testing::FixtureFolder folder;
    // The parent folder "no" is not created by the test, so there is nowhere to put the file.
    EXPECT_THROW(ryn::commitExportFile(ulvo::fromUtf8(folder.path("no/such.kvtp").c_str()), {1, 2}),
                 ulvo::Exception);
}

} // namespace
