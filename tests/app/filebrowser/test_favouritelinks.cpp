/*
 * Tests the list of favourites that is kept as one link file per favourite in a folder.
 * setFolder() makes the folder if needed and loads its link files as rows, and add() writes a file
 * and appends a row. The tests therefore write with one object, or by hand, and load with another,
 * so that what is compared has been through the disk. They also count the folder's entries to show
 * that loading removes nothing.
 */
#include "filebrowser_favouritelinks.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace stdfs = std::filesystem;

ulvo::String text(const std::string& path)
{
    return ulvo::fromUtf8(path.c_str());
}

std::vector<ulvo::String> rowTexts(const FavouriteLinks& links)
{
    std::vector<ulvo::String> texts;
    for (int row = 0; row < links.count(); ++row)
        texts.push_back(links.text(ulvo::ModelIndex(row, 0), ulvo::RoleText));
    return texts;
}

// Counts the folder's direct entries, sub-folders included.
std::size_t filesIn(const std::string& folder)
{
    return static_cast<std::size_t>(
        std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()));
}

class FavouriteLinksTest : public ::testing::Test
{
protected:
    // Makes the folder if it is missing and gives the same path on a repeated call, so a table
    // entry can name a target in both `arrange` and `expected`.
    std::string place(const std::string& name)
    {
        const std::string path = fixture.path("places/" + name);
        stdfs::create_directories(path);
        return path;
    }
    ulvo::ShellPath target(const std::string& name) { return ulvo::ShellPath::fromPath(text(place(name))); }

    ulvo::testing::FixtureFolder fixture;
};

TEST_F(FavouriteLinksTest, FoldersOfLinksLoadAsRows)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& folder)> arrange;
        std::function<std::vector<ulvo::String>()> expected;
        // Entries in the folder after loading, which shows that files that gave no row are still
        // there.
        std::size_t filesAfter;
    };
    // The Exec lines below would create this file if one of them were run; the last check expects
    // it to be missing.
    const std::string marker = fixture.path("ran");
    const std::vector<Case> cases = {
        {"a missing folder is made", [](const std::string&) {}, [] { return std::vector<ulvo::String>{}; },
         0},
        {"two favourites of one name and target",
         [&](const std::string& folder)
         {
             // A separate object writes the files, so the one under test knows them only from the
             // disk.
             FavouriteLinks links;
             links.setFolder(text(folder));
             EXPECT_TRUE(links.add(target("a"), L"Same"));
             EXPECT_TRUE(links.add(target("a"), L"Same"));
         },
         [] {
             return std::vector<ulvo::String>{L"Same", L"Same"};
         },
         2},
        {"an empty name shows the target's path",
         [&](const std::string& folder)
         {
             FavouriteLinks links;
             links.setFolder(text(folder));
             EXPECT_TRUE(links.add(target("b"), L""));
         },
         [&] { return std::vector<ulvo::String>{text(place("b"))}; }, 1},
        {"hand-made files: Exec is never followed, other kinds stay unread",
         [&](const std::string& folder)
         {
             // Of the five entries one becomes a row: app.desktop is no link, gone.desktop points
             // nowhere, notes.txt has another ending and folder.desktop is a directory.
             // link.desktop loads as "Kept" in spite of its Exec line.
             const std::string exec = "Exec=touch " + marker + "\n";
             std::ofstream(folder + "/app.desktop") << "[Desktop Entry]\nType=Application\nName=Program\n"
                                                    << exec;
             std::ofstream(folder + "/link.desktop") << "[Desktop Entry]\nType=Link\nName=Kept\n"
                                                     << exec << "URL=file://" << place("c") << "\n";
             std::ofstream(folder + "/gone.desktop")
                 << "[Desktop Entry]\nType=Link\nName=Gone\nURL=file://" << fixture.path("nowhere") << "\n";
             std::ofstream(folder + "/notes.txt") << "[Desktop Entry]\nType=Link\nURL=file://" << place("c");
             stdfs::create_directories(folder + "/folder.desktop");
         },
         [] { return std::vector<ulvo::String>{L"Kept"}; }, 5},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // n is raised here, so the first case sees n == 1 and skips the block below. Its folder
        // and the parents are missing, and setFolder() has to make them.
        const std::string folder = fixture.path("case" + std::to_string(n++) + "/favourites/project");
        if (n > 1)
        {
            stdfs::create_directories(folder);
            c.arrange(folder);
        }
        FavouriteLinks links;
        links.setFolder(text(folder));
        EXPECT_TRUE(stdfs::is_directory(folder)) << c.what;
        EXPECT_EQ(rowTexts(links), c.expected()) << c.what;
        EXPECT_EQ(filesIn(folder), c.filesAfter) << c.what << ": nothing removed";
    }
    EXPECT_FALSE(stdfs::exists(marker));
}

TEST_F(FavouriteLinksTest, SavingRefusesAnEmptyTargetAndReloadingFollowsTheListing)
{
    const std::string folder = fixture.path("favourites/log");
    FavouriteLinks links;
    links.setFolder(text(folder));
    // A refused favourite must leave neither a file nor a row behind.
    EXPECT_FALSE(links.add(ulvo::ShellPath(), L"Nothing"));
    EXPECT_EQ(filesIn(folder), 0u);
    EXPECT_EQ(links.count(), 0);

    for (const char* name : {"one", "two", "three", "four", "five"})
        ASSERT_TRUE(links.add(target(name), ulvo::fromUtf8(name)));
    // Added during the run: at the end, in the order of adding.
    EXPECT_EQ(rowTexts(links), (std::vector<ulvo::String>{L"one", L"two", L"three", L"four", L"five"}));
    // The order of a directory iterator is unspecified, so the expected order is read from the
    // folder instead of being written out.
    std::vector<ulvo::String> listed;
    for (const auto& entry : stdfs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // File names do not follow the favourite's name: "one" and "three" both get 36 characters
        // plus the 8 of ".desktop".
        EXPECT_EQ(name.size(), 36u + 8u) << name;
        EXPECT_EQ(name.substr(36), ".desktop");
        listed.push_back(text(entry.path().string()));
    }
    FavouriteLinks reloaded;
    reloaded.setFolder(text(folder));
    std::vector<ulvo::String> loaded;
    for (int row = 0; row < reloaded.count(); ++row)
        loaded.push_back(reloaded.element(row).filePath());
    EXPECT_EQ(loaded, listed) << "the listing's order, not the order of adding";
    // The loaded target must equal a path made afresh from its own display text.
    EXPECT_EQ(reloaded.element(0).target(),
              ulvo::ShellPath::fromPath(reloaded.element(0).target().displayPath()));

    // Another folder replaces the rows and leaves these files alone.
    reloaded.setFolder(text(fixture.path("favourites/project")));
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_EQ(filesIn(folder), 5u);
}

} // namespace
