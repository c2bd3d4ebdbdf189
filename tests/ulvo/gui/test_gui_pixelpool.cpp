#include "ulvo_gui_wx_offscreenbitmap.h"
#include "ulvo_gui_wx_pixelpool.h"

#include <gtest/gtest.h>

namespace
{

namespace uw = ulvo::gui::wx;

class PixelPoolTest : public testing::Test
{
protected:
    void SetUp() override { uw::PixelPool::instance().clear(); }
    void TearDown() override { uw::PixelPool::instance().clear(); }

    static const void* storageOf(uw::OffscreenBitmap& image) { return image.bitmap().GetRefData(); }
};

TEST_F(PixelPoolTest, AClosedImageIsTheNextImageOfItsSizeOnly)
{
    const void* first = nullptr;
    {
        uw::OffscreenBitmap image;
        image.ensureSize(1000, 800, 24);
        first = storageOf(image);
    }
    uw::OffscreenBitmap other;
    other.ensureSize(1000, 801, 24);
    EXPECT_NE(storageOf(other), first) << "another size makes its own";
    uw::OffscreenBitmap same;
    EXPECT_TRUE(same.ensureSize(1000, 800, 24)) << "a recycled image still asks to be drawn";
    EXPECT_EQ(storageOf(same), first);
    EXPECT_EQ(same.bitmap().GetSize(), wxSize(1000, 800));
    uw::OffscreenBitmap deeper;
    deeper.ensureSize(1000, 800, 32);
    EXPECT_EQ(deeper.bitmap().GetDepth(), 32);
}

TEST_F(PixelPoolTest, StorageSharedWithACopyOrTooSmallIsNotKept)
{
    wxBitmap copy;
    const void* shared = nullptr;
    {
        uw::OffscreenBitmap image;
        image.ensureSize(1000, 800, 24);
        shared = storageOf(image);
        copy = image.bitmap();
        uw::OffscreenBitmap small;
        small.ensureSize(64, 64, 24);
    }
    EXPECT_EQ(uw::PixelPool::instance().keptBytes(), 0u);
    uw::OffscreenBitmap next;
    next.ensureSize(1000, 800, 24);
    EXPECT_NE(storageOf(next), shared) << "the copy's pixels must stay its own";
}

TEST_F(PixelPoolTest, GrowingAndReleasingGiveBackAndTheKeptBytesStayCapped)
{
    uw::PixelPool& pool = uw::PixelPool::instance();
    uw::OffscreenBitmap image;
    image.ensureSize(1000, 800, 24);
    image.ensureSize(1200, 900, 24);
    EXPECT_EQ(pool.keptBytes(), 1000u * 800 * 4) << "the outgrown storage is kept";
    image.release();
    EXPECT_EQ(pool.keptBytes(), 1000u * 800 * 4 + 1200u * 900 * 4);
    for (int k = 0; k < 12; ++k)
    {
        uw::OffscreenBitmap big;
        big.ensureSize(2000 + k, 1500, 24);
    }
    EXPECT_LE(pool.keptBytes(), 64u << 20);
    pool.clear();
    EXPECT_EQ(pool.keptBytes(), 0u);
}

} // namespace
