// What the clipboard offers, as asked once per owner: each new owner, this program or another,
// brings its own answer.
#include "ulvo_gui_wx_clipboardoffers.h"

#include "gui_pump.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include <cstdlib>
#include <string>

namespace
{

using ulvo::gui::wx::clipboardOffers;
using ulvo::testing::pumpGuiUntil;

void ownWithText()
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("ours"));
    wxTheClipboard->Close();
}

TEST(ClipboardOffers, TheAnswerFollowsEachNewOwner)
{
    const wxDataFormat own("RYN-OffersTest");
    const auto text = [] { return clipboardOffers(wxDF_UNICODETEXT); };
    ownWithText();
    EXPECT_TRUE(pumpGuiUntil(text));
    EXPECT_FALSE(clipboardOffers(own));

    // xclip takes the clipboard with the other format alone, and serves it until it is taken back.
    const ulvo::testing::ScratchFolder folder;
    const std::string bytes = folder.write("bytes", "offered");
    ASSERT_EQ(std::system(("xclip -selection clipboard -t RYN-OffersTest -i '" + bytes + "'").c_str()), 0);
    EXPECT_TRUE(pumpGuiUntil([&] { return !text() && clipboardOffers(own); }));

    ownWithText();
    EXPECT_TRUE(pumpGuiUntil([&] { return text() && !clipboardOffers(own); }));
}

} // namespace
