#include "shell_preloader.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(BackgroundPreLoader, AStopDuringTheFirstLibraryLoadsNoMoreAndWalksNothing)
{
    testsupport::Sandbox sandbox;
    for (const char* folder : {"walk/a", "walk/b", "walk/c"})
        std::filesystem::create_directories(sandbox / folder);
    std::ofstream(sandbox / "walk/file.txt") << "not a folder";
    const ulvo::String walk = ulvo::String::FromUTF8((sandbox / "walk").c_str());
    {
        BackgroundPreLoader loader({L"libz.so.1", L"libm.so.6"}, {walk});
        loader.beforeLibrary = [&loader](std::size_t) { loader.requestStop(); };
        loader.start();
        loader.joinAndRelease();
        EXPECT_LE(loader.loadedCount(), 1u);
        EXPECT_EQ(loader.foldersSeen(), 0u);
    }
    // Without libraries only the folders are looked at; a missing folder is passed over.
    BackgroundPreLoader walker({}, {walk, L"/no/such/folder"});
    walker.start();
    walker.joinAndRelease();
    EXPECT_EQ(walker.loadedCount(), 0u);
    EXPECT_EQ(walker.foldersSeen(), 3u);

    BackgroundPreLoader both({L"libz.so.1", L"libnosuchlibrary.so.9"}, {});
    both.start();
    both.joinAndRelease();
    EXPECT_EQ(both.loadedCount(), 1u);
}

} // namespace
