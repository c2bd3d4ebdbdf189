/*
 * Asks fileTypeBitmap for pictures by extension and checks their size, validity and sharing
 * between calls.
 */
#include "ulvo_gui_wx_filetypebitmap.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::gui::wx::fileTypeBitmap;
using ulvo::gui::wx::kFileTypeSmallIcon;

TEST(FileTypeBitmapTest, SizesFollowTheFlagsAndTheCacheIgnoresCase)
{
    const wxBitmap small = fileTypeBitmap("txt", kFileTypeSmallIcon);
    const wxBitmap large = fileTypeBitmap("txt", 0);
    ASSERT_TRUE(small.IsOk());
    ASSERT_TRUE(large.IsOk());
    EXPECT_EQ(small.GetSize(), wxSize(16, 16));
    EXPECT_EQ(large.GetSize(), wxSize(32, 32));
    // Copies of a wxBitmap share reference data, so equal pointers show that "TXT" got the picture
    // already held for "txt", not a second one that looks alike.
    EXPECT_EQ(fileTypeBitmap("TXT", kFileTypeSmallIcon).GetRefData(), small.GetRefData());
}

TEST(FileTypeBitmapTest, UnknownExtensionsGetTheGenericFilePicture)
{
    const wxBitmap unknown = fileTypeBitmap("no-such-extension-here", kFileTypeSmallIcon);
    const wxBitmap none = fileTypeBitmap("", kFileTypeSmallIcon);
    ASSERT_TRUE(unknown.IsOk());
    EXPECT_EQ(unknown.GetSize(), wxSize(16, 16));
    EXPECT_EQ(none.GetSize(), wxSize(16, 16));
}

} // namespace
