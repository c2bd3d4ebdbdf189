#include "ulvo_gui_brindleclipboard.h"

#include "ulvo_brindleitem.h"

#include "memory_log.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Brindle5::Session;

const wxDataFormat& kpsTestFormat()
{
    static const wxDataFormat format("KPS-ClipboardTest");
    return format;
}

std::string clipboardItemName(BL5_Item item)
{
    std::string name;
    Brindle5::Item::getUtf8(item, 1002, name);
    return name;
}

// Runs a shell command while this process keeps answering the X server, as the owner of the
// clipboard must for another program to read it.
int runServingClipboard(const std::string& command)
{
    std::atomic<bool> done{false};
    int status = -1;
    std::thread worker(
        [&]
        {
            status = std::system(command.c_str());
            done = true;
        });
    while (!done)
    {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    return status;
}

// Has xclip offer the file's bytes in the test format. Its new ownership reaches the X server only
// after it has forked, so the offer is awaited until xclip itself reads the new bytes back (from
// this process, while the old owner, hence serving).
bool offerThroughXclip(const std::string& path)
{
    const std::string offer = "xclip -selection clipboard -t KPS-ClipboardTest";
    const std::string command = offer + " -i '" + path + "' && for i in $(seq 500); do " + offer +
                                " -o | cmp -s - '" + path + "' && exit 0; sleep 0.01; done; exit 1";
    return runServingClipboard(command) == 0;
}

// Takes the clipboard back with text, which also ends a program that was serving it.
void takeClipboardBack()
{
    if (wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject("reclaimed"));
        wxTheClipboard->Close();
    }
}

class BrindleClipboardTest : public ::testing::Test
{
protected:
    BrindleClipboardTest()
    {
        BL5_Item root = BL5_getRoot(document.handle());
        first = Brindle5::Item::appendItem(root, 20);
        BL5_setUtf8(first, 1002, "first");
        BL5_setUtf8(Brindle5::Item::appendItem(first, 30), 1002, "child");
        second = Brindle5::Item::appendItem(root, 20);
        BL5_setUtf8(second, 1002, "second");
        Brindle5::createCopyData(copy);
        Brindle5::addToCopyData(copy, first);
        Brindle5::addToCopyData(copy, second);
    }

    ulvo::testing::InstalledMemoryLog log;
    Session document;
    BL5_Item first;
    BL5_Item second;
    Session copy;
};

TEST_F(BrindleClipboardTest, CopiedItemsPasteBackThroughTheClipboard)
{
    ASSERT_TRUE(Brindle5::copyToClipboard(copy, kpsTestFormat()));
    Session pasted;
    ASSERT_TRUE(Brindle5::pasteFromClipboard(pasted, kpsTestFormat()));
    BL5_Item copyRoot = Brindle5::copyDataRoot(pasted);
    ASSERT_EQ(BL5_getItemCount(copyRoot, 20), 2);
    BL5_Item pastedFirst = BL5_getItem(copyRoot, 20, 0);
    EXPECT_EQ(clipboardItemName(pastedFirst), "first");
    EXPECT_EQ(clipboardItemName(BL5_getItem(pastedFirst, 30, 0)), "child");
    EXPECT_EQ(clipboardItemName(BL5_getItem(copyRoot, 20, 1)), "second");
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(BrindleClipboardTest, AnotherProgramReadsExactlyTheSavedImage)
{
    ASSERT_TRUE(Brindle5::copyToClipboard(copy, kpsTestFormat()));
    const ulvo::testing::ScratchFolder folder;
    const std::string out = folder / "payload";
    ASSERT_EQ(runServingClipboard("xclip -selection clipboard -t KPS-ClipboardTest -o > '" + out + "'"), 0);
    std::ifstream file(out, std::ios::binary);
    const std::vector<unsigned char> payload{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(payload, Brindle5::saveCopyData(copy)) << "no header, length or checksum of ours";
}

TEST_F(BrindleClipboardTest, PastesWhatAnotherProgramOffersAndRefusesGarbage)
{
    const ulvo::testing::ScratchFolder folder;
    const std::vector<unsigned char> image = Brindle5::saveCopyData(copy);
    const std::string good = folder.write("good", std::string(image.begin(), image.end()));
    const std::string bad = folder.write("bad", "BRINDLE v1.00 file but nothing after it");

    ASSERT_TRUE(offerThroughXclip(good));
    Session pasted;
    EXPECT_TRUE(Brindle5::pasteFromClipboard(pasted, kpsTestFormat()));
    EXPECT_EQ(BL5_getItemCount(Brindle5::copyDataRoot(pasted), 20), 2);

    ASSERT_TRUE(offerThroughXclip(bad));
    EXPECT_FALSE(Brindle5::pasteFromClipboard(pasted, kpsTestFormat()));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"<Error> :Brindle could not deserialize data object"});
    takeClipboardBack();
}

TEST_F(BrindleClipboardTest, AnotherFormatOnTheClipboardPastesNothingSilently)
{
    takeClipboardBack();
    Session pasted;
    EXPECT_FALSE(Brindle5::pasteFromClipboard(pasted, kpsTestFormat()));
    EXPECT_TRUE(log.texts().empty());
}

// Offers a size far beyond the cap and counts whether anyone asks for the bytes.
class OversizedDataObject : public wxDataObjectSimple
{
public:
    OversizedDataObject() : wxDataObjectSimple(kpsTestFormat()) {}
    size_t GetDataSize() const override { return Brindle5::kMaxCopyDataImageSize + 1; }
    bool GetDataHere(void*) const override
    {
        ++reads;
        return false;
    }
    mutable int reads = 0;
};

TEST_F(BrindleClipboardTest, DataObjectsAreCheckedBeforeTheyAreRead)
{
    Session pasted;
    OversizedDataObject oversized;
    EXPECT_FALSE(Brindle5::fromDataObject(pasted, oversized, kpsTestFormat()));
    EXPECT_EQ(oversized.reads, 0);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"<Error> :Brindle data object is too large"});

    log.clear();
    wxCustomDataObject empty(kpsTestFormat());
    EXPECT_FALSE(Brindle5::fromDataObject(pasted, empty, kpsTestFormat()));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"<Error> :Could not read buffer from data object"});

    log.clear();
    const std::unique_ptr<wxCustomDataObject> object(Brindle5::toDataObject(copy, kpsTestFormat()));
    EXPECT_FALSE(Brindle5::fromDataObject(pasted, *object, wxDataFormat("KPS-Other")));
    EXPECT_TRUE(log.texts().empty()) << "a format the object does not offer is no error";
    EXPECT_TRUE(Brindle5::fromDataObject(pasted, *object, kpsTestFormat()));
}

} // namespace
