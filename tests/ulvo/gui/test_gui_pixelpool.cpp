/*
 * Checks how pixel storage moves between off-screen images and the shared pool. An image that is
 * destroyed, outgrown or released gives its storage to the pool, and a later image of the same
 * size takes it from there. The tests follow this by comparing storage addresses and the pool's
 * count of kept bytes. Since the pool is one instance for the whole process, the fixture empties
 * it around each test.
 */
#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_offscreenbitmap.h"
#include "ulvo_gui_wx_pixelpool.h"

#include <wx/dcmemory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class PixelPoolTest : public testing::Test
{
protected:
    void SetUp() override { uw::PixelPool::instance().clear(); }
    void TearDown() override { uw::PixelPool::instance().clear(); }

    static const void* storageOf(uw::OffscreenBitmap& image) { return image.bitmap().GetRefData(); }

    // Whether every byte of the image's storage is zero, as in fresh storage.
    static bool allZero(uw::OffscreenBitmap& image)
    {
        wxMemoryDC dc(image.bitmap());
        const uw::DCPixels pixels(dc);
        if (!pixels)
            return false;
        const unsigned char* first = pixels.data();
        // The size is widened before multiplying, so a large bitmap can't overflow int. Counting
        // by stride takes in row padding as well as pixels.
        const unsigned char* end = first + static_cast<std::size_t>(pixels.stride()) * pixels.height();
        return std::all_of(first, end, [](unsigned char byte) { return byte == 0; });
    }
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
    // Declared outside the block so that it still refers to the image's storage once the image is
    // gone.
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
    // Zero covers both cases at once: the large storage is still referenced by the copy, and the
    // 64 by 64 one is too small to keep.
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
    // Kept bytes count four per pixel although depth 24 was asked for: 1000 * 800 * 4 = 3200000.
    EXPECT_EQ(pool.keptBytes(), 1000u * 800 * 4) << "the outgrown storage is kept";
    image.release();
    EXPECT_EQ(pool.keptBytes(), 1000u * 800 * 4 + 1200u * 900 * 4);
    // Each width differs, so no round can reuse the storage of an earlier one. Twelve stores of at
    // least 12000000 bytes far exceed the cap of 64 << 20 = 67108864, so the pool has to let some
    // go.
    for (int k = 0; k < 12; ++k)
    {
        uw::OffscreenBitmap big;
        big.ensureSize(2000 + k, 1500, 24);
    }
    EXPECT_LE(pool.keptBytes(), 64u << 20);
    pool.clear();
    EXPECT_EQ(pool.keptBytes(), 0u);
}

TEST_F(PixelPoolTest, PreparedStorageGoesToTheFirstImageOfItsSizeOrBackToThePool)
{
    uw::PixelPool& pool = uw::PixelPool::instance();
    {
        uw::OffscreenBitmap image;
        image.prepare(1000, 800, 24);
        EXPECT_FALSE(image.bitmap().IsOk()) << "nothing is shown before the image is sized";
        image.ensureSize(1000, 800, 24);
        EXPECT_TRUE(allZero(image)) << "faulting the pages in leaves them as they were";
    }
    const void* kept = nullptr;
    {
        uw::OffscreenBitmap image;
        image.ensureSize(1000, 800, 24);
        kept = storageOf(image);
    }
    uw::OffscreenBitmap taken;
    taken.prepare(1000, 800, 24);
    EXPECT_EQ(pool.keptBytes(), 0u) << "storage kept for the size is what is prepared";
    taken.ensureSize(1000, 800, 24);
    EXPECT_EQ(storageOf(taken), kept);

    // In the first row the 1100 by 800 store is replaced by the second prepare, leaving 3520000
    // bytes in the pool. In the second, one extra row in the asked size is enough to make the
    // prepared store unusable.
    const struct
    {
        const char* what;
        std::vector<wxSize> prepared;
        wxSize asked;
        std::size_t keptBytes;
    } superseded[] = {
        {"prepared again for another size", {{1100, 800}, {1000, 700}}, {1000, 700}, 1100u * 800 * 4},
        {"sized otherwise", {{900, 800}}, {900, 801}, 900u * 800 * 4},
    };
    for (const auto& step : superseded)
    {
        SCOPED_TRACE(step.what);
        // Emptied for each row, so that the count holds just what this row superseded.
        pool.clear();
        uw::OffscreenBitmap image;
        for (const wxSize& size : step.prepared)
            image.prepare(size.x, size.y, 24);
        image.ensureSize(step.asked.x, step.asked.y, 24);
        EXPECT_EQ(pool.keptBytes(), step.keptBytes) << "a superseded store is kept as outgrown ones are";
        EXPECT_EQ(image.bitmap().GetSize(), step.asked);
        EXPECT_TRUE(allZero(image));
    }
    pool.clear();
    uw::OffscreenBitmap released;
    released.prepare(1000, 800, 24);
    released.release();
    EXPECT_EQ(pool.keptBytes(), 1000u * 800 * 4);
}

} // namespace
