/*
 * Reads and writes a log's text notes and their metadata in storage documents built on the spot.
 * notesDocument saves a file with a chosen layout, notesOf reads both values back, and
 * writeLogNotes changes them in between. The tests cover documents without notes, with a nested
 * metadata item, and with a flat and a nested place at once. They also require an equal write to
 * leave the file untouched and a path that is no document to be refused.
 */
#include "project_lognotes.h"

#include "scratch_folder.h"

#include "ulvo_brindleitem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

// A storage document whose notes are laid out by `build` under the root.
std::string notesDocument(const std::string& path, const std::function<void(BL5_Item root)>& build)
{
    BL5_Session session = BL5_newSession();
    // The reference taken here is given back after the save, so the session lasts while build adds
    // items under its root.
    BL5_addRefCount(session);
    BL5_Item root = BL5_getRoot(session);
    // An unrelated item stands in every document, so the reader has to find the notes by their
    // kind and not simply take the first item.
    BL5_Item other = Brindle5::Item::appendItem(root, 60);
    BL5_setUtf16(other, 1002, u"not the notes");
    build(root);
    // The location holds only a pointer into this string, so the string has to live until BL5_save
    // returns.
    const std::u16string wide = Brindle5::toUtf16(ulvo::String(path));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    EXPECT_EQ(BL5_save(session, &location), BL5_OK);
    BL5_remRefCount(session);
    return path;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::pair<std::string, std::string> notesOf(const std::string& path)
{
    // The "stale" start values show that readLogNotes empties both outputs itself, even when the
    // path is no document.
    ulvo::String text = L"stale", meta = L"stale";
    readLogNotes(ulvo::String(path), text, meta);
    return {text.utf8_string(), meta.utf8_string()};
}

TEST(LogNotes, EachLayoutReadsAndWritesItsOwnPlaces)
{
    ulvo::testing::ScratchFolder folder;
    using Pair = std::pair<std::string, std::string>;

    const std::string none = notesDocument(folder / "none.b5", [](BL5_Item) {});
    EXPECT_EQ(notesOf(none), Pair("", ""));
    ASSERT_TRUE(writeLogNotes(ulvo::String(none), L"Wet track", L"<notes/>"));
    EXPECT_EQ(notesOf(none), Pair("Wet track", "<notes/>"));

    const std::string nested =
        notesDocument(folder / "nested.b5",
                      [](BL5_Item root)
                      {
                          BL5_Item notes = Brindle5::Item::appendItem(root, 138);
                          BL5_setUtf16(notes, 1135, u"old text");
                          BL5_setUtf16(Brindle5::Item::appendItem(notes, 138), 1135, u"<old/>");
                      });
    EXPECT_EQ(notesOf(nested), Pair("old text", "<old/>"));
    ASSERT_TRUE(writeLogNotes(ulvo::String(nested), L"new text", L"<new/>"));
    EXPECT_EQ(notesOf(nested), Pair("new text", "<new/>"));

    // With both places the reader prefers the nested item while the writer keeps to 4008.
    const std::string both =
        notesDocument(folder / "both.b5",
                      [](BL5_Item root)
                      {
                          BL5_Item notes = Brindle5::Item::appendItem(root, 138);
                          BL5_setUtf16(notes, 1135, u"text");
                          BL5_setUtf16(notes, 4008, u"<flat/>");
                          BL5_setUtf16(Brindle5::Item::appendItem(notes, 138), 1135, u"<nested/>");
                      });
    EXPECT_EQ(notesOf(both), Pair("text", "<nested/>"));
    // The write succeeds but goes to 4008, so reading still returns <nested/> from the nested
    // item. Only the text, which has a single place, changes what is read.
    ASSERT_TRUE(writeLogNotes(ulvo::String(both), L"text", L"<written/>"));
    EXPECT_EQ(notesOf(both), Pair("text", "<nested/>"));
    ASSERT_TRUE(writeLogNotes(ulvo::String(both), L"", L"<written/>"));
    EXPECT_EQ(notesOf(both).first, "");
}

TEST(LogNotes, AnUnchangedWriteLeavesTheFileAlone)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = notesDocument(folder / "same.b5", [](BL5_Item) {});
    ASSERT_TRUE(writeLogNotes(ulvo::String(path), L"text", L"<m/>"));
    const std::string before = bytesOf(path);
    struct stat first
    {
    };
    ::stat(path.c_str(), &first);
    ::sleep(1);
    // The pause of a second before this call makes a rewrite show in the modification time even
    // where the file system keeps whole seconds.
    ASSERT_TRUE(writeLogNotes(ulvo::String(path), L"text", L"<m/>"));
    struct stat second
    {
    };
    ::stat(path.c_str(), &second);
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(first.st_mtim.tv_sec, second.st_mtim.tv_sec);
    EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);
}

TEST(LogNotes, FilesThatAreNoDocumentsGiveNothingAndRefuseTheWrite)
{
    ulvo::testing::ScratchFolder folder;
    const std::string text = folder / "plain.txt";
    std::ofstream(text) << "not a storage document";
    // The last path is the folder itself, so an existing directory is covered besides a foreign
    // file and a missing one.
    for (const std::string& path : {text, folder / "missing.b5", std::string(folder / "")})
    {
        EXPECT_EQ(notesOf(path), std::make_pair(std::string(), std::string())) << path;
        EXPECT_FALSE(writeLogNotes(ulvo::String(path), L"x", L"y")) << path;
    }
    EXPECT_EQ(bytesOf(text), "not a storage document");
}

} // namespace
