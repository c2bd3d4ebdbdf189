// The watch that tells a column reader whether what it read ahead of a file is still the file's:
// a cut, an append and a write in place each read as a change to a full look, a cut before the
// last page mapped to a quick one too; a file left alone reads as unchanged.
#include "ulvo_filechangewatch.h"

#include "../../support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::uint64_t kSize = 10000;

struct WatchCase
{
    const char* name;
    std::function<void(int handle)> change;
    bool quick;
    bool full;
};

TEST(FileChangeWatch, CutGrownAndWrittenFilesReadAsChanged)
{
    const WatchCase cases[] = {
        {"left alone", [](int) {}, true, true},
        {"cut", [](int handle) { ASSERT_EQ(::ftruncate(handle, kSize / 2), 0); }, false, false},
        {"cut by its last byte", [](int handle) { ASSERT_EQ(::ftruncate(handle, kSize - 4), 0); }, false,
         false},
        {"cut by the zeros after its last byte",
         [](int handle) { ASSERT_EQ(::ftruncate(handle, kSize - 3), 0); }, true, false},
        {"appended", [](int handle) { ASSERT_EQ(::pwrite(handle, "x", 1, kSize), 1); }, true, false},
        {"written in place", [](int handle) { ASSERT_EQ(::pwrite(handle, "x", 1, 10), 1); }, true, false},
        {"cut and written again to its size",
         [](int handle)
         {
             ASSERT_EQ(::ftruncate(handle, 0), 0);
             ASSERT_EQ(::ftruncate(handle, kSize), 0);
         },
         false, false},
    };
    ulvo::testing::ScratchFolder folder;
    for (const WatchCase& watched : cases)
    {
        SCOPED_TRACE(watched.name);
        const std::string path = (folder.path() / "watched.bin").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << std::string(kSize - 3, 'a') << std::string(3, '\0');
        // Times of long ago: a change within the clock's last tick still shows.
        const timespec old[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        const int handle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        void* mapped = ::mmap(nullptr, kSize, PROT_READ, MAP_SHARED, handle, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        const ulvo::FileChangeWatch watch(static_cast<const std::uint8_t*>(mapped), kSize, handle);
        EXPECT_TRUE(watch.unchanged(ulvo::FileLook::Quick));
        EXPECT_TRUE(watch.unchanged(ulvo::FileLook::Full));
        watched.change(handle);
        EXPECT_EQ(watch.unchanged(ulvo::FileLook::Quick), watched.quick);
        EXPECT_EQ(watch.unchanged(ulvo::FileLook::Full), watched.full);
        ::munmap(mapped, kSize);
        ::close(handle);
    }
}

TEST(FileChangeWatch, AFileOfAnotherSizeNoMappingOrNoHandleNeverReadsAsUnchanged)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = (folder.path() / "watched.bin").string();
    std::ofstream(path, std::ios::binary) << std::string(2 * kSize, 'a');
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    void* mapped = ::mmap(nullptr, kSize, PROT_READ, MAP_SHARED, handle, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto* bytes = static_cast<const std::uint8_t*>(mapped);
    for (const ulvo::FileLook look : {ulvo::FileLook::Quick, ulvo::FileLook::Full})
    {
        EXPECT_FALSE(ulvo::FileChangeWatch(bytes, kSize, handle).unchanged(look));
        EXPECT_FALSE(ulvo::FileChangeWatch(nullptr, 2 * kSize, handle).unchanged(look));
        EXPECT_FALSE(ulvo::FileChangeWatch(bytes, 2 * kSize, -1).unchanged(look));
    }
    ::munmap(mapped, kSize);
    ::close(handle);
}

} // namespace
