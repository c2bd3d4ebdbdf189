/*
 * Tests a list of file paths that is kept newest first, capped at ten and stored as XML. Adding a
 * path changes the list in memory at once and emits a signal, while the write to the list's file
 * happens behind the caller's back. A test that looks at the file after an add therefore calls
 * flush first, and isDirty tells whether the current list has still to reach the disk. The fixture
 * gives each test its own folder and a list pointed at a file inside it.
 */
#include "ulvo_archivexml.h"
#include "ulvo_fs_file.h"
#include "ulvo_recentfiles.h"
#include "ulvo_storageerror.h"

#include "memory_log.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

using ulvo::RecentFiles;
using ulvo::String;

namespace
{

// Receiver that is passed to connect together with a lambda that bumps count.
struct Counter : ulvo::GuardedObject
{
    int count = 0;
};

std::vector<std::string> filesOf(const RecentFiles& list)
{
    std::vector<std::string> out;
    for (const String& file : list.files())
        out.push_back(file.ToStdString(wxConvUTF8));
    return out;
}

// A line end at the very end adds no empty last line, since start then equals the text's size:
// "a\nb\n" gives {"a", "b"}. Empty lines in the middle are kept.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size())
    {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

class RecentFilesTest : public ::testing::Test
{
protected:
    RecentFilesTest()
    {
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
        // The list member was built before this body ran and set the environment, so its file is
        // given explicitly.
        list.setFilePath(path);
    }

    // Comes first because path is built from it; it is also destroyed last, when the list is
    // already gone.
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "recent_files.xml";
    RecentFiles list;
};

TEST_F(RecentFilesTest, NewestFirstAtMostTenRepeatsMoveToTheFront)
{
    Counter changed;
    list.changed().connect(&changed, [&] { ++changed.count; });
    // Eleven adds emit eleven signals, and the oldest entry, /logs/1, falls off the end.
    for (int i = 1; i <= 11; ++i)
        list.add("/logs/" + std::to_string(i));
    EXPECT_EQ(changed.count, 11);
    EXPECT_EQ(filesOf(list),
              (std::vector<std::string>{"/logs/11", "/logs/10", "/logs/9", "/logs/8", "/logs/7", "/logs/6",
                                        "/logs/5", "/logs/4", "/logs/3", "/logs/2"}));

    // A repeat is moved, not inserted, so nothing is pushed out: the count stays at ten and
    // /logs/2 is still last.
    list.add("/logs/7");
    EXPECT_EQ(list.count(), 10u);
    EXPECT_EQ(filesOf(list),
              (std::vector<std::string>{"/logs/7", "/logs/11", "/logs/10", "/logs/9", "/logs/8", "/logs/6",
                                        "/logs/5", "/logs/4", "/logs/3", "/logs/2"}));
    EXPECT_EQ(list.lastFile(), "/logs/7");

    // Case matters: a path differing only in case is another file.
    list.add("/LOGS/7");
    EXPECT_EQ(list.fileAt(0), "/LOGS/7");
    EXPECT_EQ(list.fileAt(1), "/logs/7");
    EXPECT_EQ(list.fileAt(9), "/logs/3");
    // After /LOGS/7 pushed out /logs/2, index 9 is the last entry; an index past the end gives an
    // empty string.
    EXPECT_EQ(list.fileAt(10), "");
}

TEST_F(RecentFilesTest, AddSavesToTheListsFileWithOneEntryPerLine)
{
    list.add("/data/old.rlog");
    list.add("/data/new & \"quoted\".rlog");
    list.flush();
    EXPECT_FALSE(list.isDirty());
    const std::vector<std::string> lines = linesOf(testsupport::readBytes(path));
    // Must be an ASSERT, because the lines up to index 6 are read below.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("<?xml", 0), 0u);
    EXPECT_NE(lines[0].find("UTF-8"), std::string::npos);
    // Quotes are escaped in the attribute but stay plain in the item's text two lines further on;
    // the ampersand is escaped in both.
    EXPECT_EQ(lines[1], "<recent_files last_file=\"/data/new &amp; &quot;quoted&quot;.rlog\">");
    EXPECT_EQ(lines[2], "\t<files length=\"2\">");
    EXPECT_EQ(lines[3], "\t\t<item>/data/new &amp; \"quoted\".rlog</item>");
    EXPECT_EQ(lines[4], "\t\t<item>/data/old.rlog</item>");
    EXPECT_EQ(lines[5], "\t</files>");
    EXPECT_EQ(lines[6], "</recent_files>");

    RecentFiles loaded;
    Counter changed;
    loaded.changed().connect(&changed, [&] { ++changed.count; });
    loaded.load(path);
    // Loading signals once for the whole list, not once for each of its two entries.
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(filesOf(loaded), filesOf(list));
    EXPECT_EQ(loaded.lastFile(), list.lastFile());
}

// A save waits on the disk (its flush took 0.4 s while a log was being read): add returns while
// the writer is held up, and the newest list is what reaches the file.
TEST_F(RecentFilesTest, AddDoesNotWaitForTheDiskAndTheNewestListReachesIt)
{
    std::promise<void> letGo;
    const std::shared_future<void> released = letGo.get_future().share();
    // Stands in for the normal write and blocks until the promise is fulfilled, which plays a slow
    // disk.
    list.setWriteFunction(
        [released](const String& target, const std::string& bytes)
        {
            released.wait();
            ulvo::fs::writeFile(target, bytes.data(), bytes.size());
        });
    auto added = std::async(std::launch::async,
                            [&]
                            {
                                list.add("/a");
                                list.add("/b");
                                list.add("/c");
                            });
    // The time limit turns an add that waits for the writer into a failed check instead of a hang.
    // The result is only stored here, because the writer must be released before anything waits
    // for it.
    const bool answered = added.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    letGo.set_value();
    added.wait();
    // Would never return before the release above, as it waits for the held write.
    list.flush();
    EXPECT_TRUE(answered);
    RecentFiles loaded;
    loaded.load(path);
    EXPECT_EQ(filesOf(loaded), (std::vector<std::string>{"/c", "/b", "/a"}));
}

TEST_F(RecentFilesTest, PathsBeyondAsciiSurvive)
{
    // The characters need two, three and four bytes in UTF-8.
    const String file(L"/daten/Gr\u00FC\u00DFe/\U0001F600 \u20AC.rlog");
    list.add(file);
    list.flush();
    RecentFiles loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.fileAt(0), file);
    EXPECT_EQ(loaded.lastFile(), file);
}

TEST_F(RecentFilesTest, EmptyListIsWrittenWithoutLengthAndReadsBackEmpty)
{
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    RecentFiles().serialize(saving);
    String text;
    saving.toString(text, false);
    // An empty list has no length attribute, and the reader below must accept that.
    EXPECT_NE(text.find("<recent_files last_file=\"\"><files/></recent_files>"), String::npos) << text;

    // Gives the list an entry and a last file, so that reading the empty form has something to
    // replace.
    list.add("/x");
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(text);
    list.serialize(loading);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.lastFile(), "");
}

TEST_F(RecentFilesTest, OnlyAChangedListIsWritten)
{
    RecentFiles loaded;
    loaded.load(sandbox.root().write(
        "seed.xml",
        "<recent_files last_file=\"/x\"><files length=\"1\"><item>/x</item></files></recent_files>"));
    EXPECT_EQ(loaded.fileAt(0), "/x");
    // A freshly loaded list counts as unchanged, so save returns without creating the file, even
    // though the path differs from the one loaded.
    loaded.save(path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RecentFilesTest, ListEditedToMoreThanTenKeepsTheFirstTen)
{
    std::string items;
    for (int i = 0; i < 12; ++i)
        items += "<item>/f" + std::to_string(i) + "</item>";
    // The length attribute says 3 while twelve items follow. Ten are kept, so the attribute does
    // not limit what is read.
    list.load(sandbox.root().write("long.xml", "<recent_files last_file=\"/f0\"><files length=\"3\">" +
                                                   items + "</files></recent_files>"));
    EXPECT_EQ(list.count(), 10u);
    EXPECT_EQ(list.fileAt(9), "/f9");
}

TEST_F(RecentFilesTest, FailedSaveIsLoggedAndRetriedByTheNextSave)
{
    ulvo::testing::InstalledMemoryLog log;
    // A regular file stands where a folder is needed, so the path below it cannot be created.
    const std::string blocker = sandbox.root().write("blocker");
    const std::string blocked = blocker + "/recent_files.xml";
    list.setFilePath(blocked);
    list.add("/data/a.rlog");
    EXPECT_EQ(list.fileAt(0), "/data/a.rlog");
    list.flush();
    EXPECT_TRUE(list.isDirty());
    bool logged = false;
    for (const auto& text : log.texts())
        logged = logged || text.find("<Error> :Could not save the recent files to \"" + blocked + "\"") == 0;
    EXPECT_TRUE(logged);

    // With a real folder in place the same path can be written. No add follows: the list is still
    // dirty from the failed write, and that alone makes save try again.
    std::filesystem::remove(blocker);
    std::filesystem::create_directory(blocker);
    list.save(blocked);
    EXPECT_FALSE(list.isDirty());
    RecentFiles loaded;
    loaded.load(blocked);
    EXPECT_EQ(loaded.fileAt(0), "/data/a.rlog");
}

TEST_F(RecentFilesTest, DefaultFileIsInThePerUserFolder)
{
    // The folder comes from the environment variable set by the fixture.
    EXPECT_EQ(RecentFiles().filePath(), sandbox / "appdata/recent_files.xml");
}

TEST_F(RecentFilesTest, FileThatIsNotXmlIsKeptAside)
{
    // Neither element is closed, so this is malformed XML. The load throws, and the file no longer
    // exists under its old name.
    const std::string broken = sandbox.root().write("broken.xml", "<recent_files><files>");
    EXPECT_THROW(list.load(broken), ulvo::ArchiveCorruptedException);
    EXPECT_FALSE(std::filesystem::exists(broken));
    EXPECT_EQ(list.count(), 0u);
}

} // namespace
