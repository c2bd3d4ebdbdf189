/*
 * Tests copying storage items through a memory image, as the clipboard does. createCopyData gives
 * a session a copy root, addToCopyData places items with their subtrees below it, saveCopyData
 * turns the session into bytes and openCopyData reads them into another session. Refusals answer
 * false and leave one error record, which the fixture's log collects. The last test follows
 * protection from a source document into the image and on through a paste.
 */
#include "ulvo_brindlecopydata.h"
#include "ulvo_brindleitem.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Brindle5::Session;

// Reads back the value id under which appendNamedItem stores the name; the two must use the same
// id.
std::string copyDataNameOf(BL5_Item item)
{
    std::string name;
    Brindle5::Item::getUtf8(item, 1002, name);
    return name;
}

BL5_Item appendNamedItem(BL5_Item parent, std::uint16_t tid, const char* name)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, tid);
    BL5_setUtf8(item, 1002, name);
    return item;
}

// Searches the raw bytes, so it tells whether a name can be read in the image without opening it.
bool imageContains(const std::vector<unsigned char>& image, const std::string& bytes)
{
    return std::search(image.begin(), image.end(), bytes.begin(), bytes.end()) != image.end();
}

// Checks that each record is an error, then removes the 9 characters of "<Error> :" so that tests
// compare the bare message.
std::vector<std::string> errorRecords(const ulvo::testing::InstalledMemoryLog& log)
{
    std::vector<std::string> texts = log.texts();
    for (auto& text : texts)
    {
        EXPECT_EQ(text.rfind("<Error> :", 0), 0u) << text;
        text.erase(0, 9);
    }
    return texts;
}

class BrindleCopyDataTest : public ::testing::Test
{
protected:
    // Each test gets its own log, installed before its body runs, so records of one test do not
    // reach another.
    ulvo::testing::InstalledMemoryLog log;
};

TEST_F(BrindleCopyDataTest, CopiedItemsPasteBackInOrderWithTheirSubtrees)
{
    Session document;
    BL5_Item root = BL5_getRoot(document.handle());
    BL5_Item first = appendNamedItem(root, 20, "first");
    appendNamedItem(first, 30, "child of first");
    appendNamedItem(root, 21, "not copied");
    BL5_Item second = appendNamedItem(root, 20, "second");

    Session copy;
    Brindle5::createCopyData(copy);
    ASSERT_NE(Brindle5::copyDataRoot(copy), nullptr);
    // Added in reverse of the document order on purpose: the paste must follow the order of
    // adding, so "second" is expected at index 0.
    EXPECT_TRUE(Brindle5::addToCopyData(copy, second));
    EXPECT_TRUE(Brindle5::addToCopyData(copy, first));
    const std::vector<unsigned char> image = Brindle5::saveCopyData(copy);
    // Guards the next line, which reads the first 18 bytes.
    ASSERT_GT(image.size(), 18u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 18), "BRINDLE v1.00 file");

    Session pasted;
    ASSERT_TRUE(Brindle5::openCopyData(pasted, image.data(), image.size()));
    BL5_Item copyRoot = Brindle5::copyDataRoot(pasted);
    ASSERT_EQ(BL5_getItemCount(copyRoot, 20), 2);
    EXPECT_EQ(copyDataNameOf(BL5_getItem(copyRoot, 20, 0)), "second");
    BL5_Item pastedFirst = BL5_getItem(copyRoot, 20, 1);
    EXPECT_EQ(copyDataNameOf(pastedFirst), "first");
    EXPECT_EQ(copyDataNameOf(BL5_getItem(pastedFirst, 30, 0)), "child of first");
    // The sibling with tid 21 was never added, so it must not travel along with its neighbours.
    EXPECT_EQ(BL5_getItemCount(copyRoot, 21), 0);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(BrindleCopyDataTest, RefusedPastesAreLoggedAndAnswerFalse)
{
    Session plain;
    appendNamedItem(BL5_getRoot(plain.handle()), 20, "no copy root");
    // A well-formed image whose session never got a copy root. It can be deserialized and is
    // refused at the later check, hence a different message from the garbage case.
    const std::vector<unsigned char> noCopyRoot = Brindle5::saveCopyData(plain);
    Session copy;
    Brindle5::createCopyData(copy);
    const std::vector<unsigned char> good = Brindle5::saveCopyData(copy);
    const std::string garbage = "certainly not a storage image";

    struct Case
    {
        const char* what;
        const void* data;
        std::size_t size;
        const char* record;
    };
    // Cutting a single byte from a good image is enough for a refusal. The oversized case passes a
    // null pointer, which works because the size is checked before the data is touched.
    const Case cases[] = {
        {"no copy root", noCopyRoot.data(), noCopyRoot.size(),
         "Brindle data does not appear to be valid copy data"},
        {"garbage", garbage.data(), garbage.size(), "Brindle could not deserialize data object"},
        {"truncated", good.data(), good.size() - 1, "Brindle could not deserialize data object"},
        {"empty", nullptr, 0, "Brindle could not deserialize data object"},
        // Refused on its size alone: the bytes are never read.
        {"oversized", nullptr, Brindle5::kMaxCopyDataImageSize + 1, "Brindle data object is too large"},
    };
    for (const Case& c : cases)
    {
        // Emptied in each round, so the comparison below proves exactly one record for the case.
        log.clear();
        Session pasted;
        EXPECT_FALSE(Brindle5::openCopyData(pasted, c.data, c.size)) << c.what;
        EXPECT_EQ(errorRecords(log), std::vector<std::string>{c.record}) << c.what;
        // A refused paste still leaves the caller with a session that has a handle.
        EXPECT_NE(pasted.handle(), nullptr) << c.what;
    }
}

TEST_F(BrindleCopyDataTest, AddingWithoutACopyRootCopiesNothing)
{
    Session document;
    BL5_Item item = appendNamedItem(BL5_getRoot(document.handle()), 20, "x");
    Session notCopyData;
    EXPECT_FALSE(Brindle5::addToCopyData(notCopyData, item));
    EXPECT_EQ(errorRecords(log), std::vector<std::string>{"Could not find copy data root"});
    EXPECT_EQ(BL5_getItemCount(BL5_getRoot(notCopyData.handle()), 20), 0);

    Session copy;
    Brindle5::createCopyData(copy);
    // Detaching the root shows that its presence is checked on each add and not just once at
    // creation.
    ASSERT_EQ(BL5_detachItem(Brindle5::copyDataRoot(copy)), BL5_OK);
    EXPECT_FALSE(Brindle5::addToCopyData(copy, item));
    // The log was not cleared in between, so this counts the refusal above and the new one.
    EXPECT_EQ(log.texts().size(), 2u);
}

// A document opened from a protected image, as the program opens protected files.
void openProtectedDocument(Session& document, const char* name)
{
    Session source;
    appendNamedItem(BL5_getRoot(source.handle()), 20, name);
    BL5_Options options{};
    options.kind = 2;
    options.protection.kind = 3;
    options.protection.protectedForm = 1;
    BL5_Location location{};
    location.options = &options;
    // The size is asked with the options already set, because the buffer has to fit the protected
    // form that is then written to it.
    std::vector<unsigned char> image(BL5_saveSize(source.handle(), &location));
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = image.data();
    ASSERT_EQ(source.save(location), BL5_OK);
    // Opening takes no options here, so the image itself has to tell that it is protected.
    location.options = nullptr;
    ASSERT_EQ(document.open(location), BL5_OK);
    // Confirms the premise of the test that uses this helper: the document really has the
    // protected type.
    ASSERT_EQ(BL5_fileType(document.handle()), BL5_FILE_TYPE_PROTECTED);
}

TEST_F(BrindleCopyDataTest, ItemsOfAProtectedDocumentStayProtectedOnTheClipboard)
{
    Session secret;
    openProtectedDocument(secret, "Secret Channel Name");
    Session plain;
    BL5_Item plainItem = appendNamedItem(BL5_getRoot(plain.handle()), 20, "Public Channel Name");

    Session copy;
    Brindle5::createCopyData(copy);
    Brindle5::addToCopyData(copy, plainItem);
    // Shows that an unprotected name is visible to the byte search. Without this, the negative
    // checks below could pass for the wrong reason.
    EXPECT_TRUE(imageContains(Brindle5::saveCopyData(copy), "Public Channel Name"));

    // One item from a protected document makes the entire copy protected, so the public name added
    // earlier disappears from the readable bytes as well.
    Brindle5::addToCopyData(copy, BL5_getItem(BL5_getRoot(secret.handle()), 20, 0));
    const std::vector<unsigned char> image = Brindle5::saveCopyData(copy);
    EXPECT_FALSE(imageContains(image, "Secret Channel Name"));
    EXPECT_FALSE(imageContains(image, "Public Channel Name"));

    Session pasted;
    ASSERT_TRUE(Brindle5::openCopyData(pasted, image.data(), image.size()));
    EXPECT_EQ(BL5_fileType(pasted.handle()), BL5_FILE_TYPE_PROTECTED);
    // Index 1, since the plain item was added first. Once opened, the name reads normally.
    EXPECT_EQ(copyDataNameOf(BL5_getItem(Brindle5::copyDataRoot(pasted), 20, 1)), "Secret Channel Name");
    // Copied on from a paste, the items stay protected.
    EXPECT_FALSE(imageContains(Brindle5::saveCopyData(pasted), "Secret Channel Name"));
}

} // namespace
