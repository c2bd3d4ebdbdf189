/*
 * Keeps a bitmap's storage at the largest width and height requested and trades storage with the
 * pixel pool instead of freeing it. `ensureSize` raises the capacity and has `make` replace the
 * storage, from a matching prepared bitmap if there is one and from the pool otherwise. `prepare`
 * may run ahead of that to take the storage early and start faulting its pages in.
 */
#include "ulvo_gui_wx_offscreenbitmap.h"

#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_pixelpool.h"

#include <wx/dcmemory.h>

#include <cstddef>

namespace ulvo::gui::wx
{

namespace
{

// Small stores fault in a few pages only: not worth a thread.
constexpr long long kMinPreparedBytes = 256 << 10;

int scalePercentOf(wxWindow* window)
{
    return window ? static_cast<int>(BitmapScalePercent(window)) : 0;
}

} // namespace

OffscreenBitmap::~OffscreenBitmap()
{
    dropPrepared();
    recycle();
}

bool OffscreenBitmap::ensureSize(int width, int height, int depth)
{
    const bool changed = wxSize(width, height) != m_size;
    bool grew = false;
    // Width and height grow separately: 800 x 600 followed by 1000 x 400 makes storage of 1000 x
    // 600, which a later 900 x 500 reuses.
    if (width > m_capacityWidth)
    {
        m_capacityWidth = width;
        grew = true;
    }
    if (height > m_capacityHeight)
    {
        m_capacityHeight = height;
        grew = true;
    }
    if (grew)
        make(depth);
    // A failed allocation keeps the old size, so that owners do not draw into nothing.
    if (changed && m_bitmap.IsOk())
        m_size = wxSize(width, height);
    return changed;
}

void OffscreenBitmap::release()
{
    dropPrepared();
    m_capacityWidth = 0;
    m_capacityHeight = 0;
    recycle();
    m_size = wxSize(0, 0);
}

void OffscreenBitmap::recycle()
{
    // GUI thread only, like every bitmap.
    static std::uint64_t generations = 0;
    // One counter serves all bitmaps, so no two share a generation after their first change.
    m_generation = ++generations;
    // The pool is told the size the storage was made with, as `ensureSize` has already raised the
    // capacity by now.
    if (m_bitmap.IsOk())
        PixelPool::instance().giveBitmap(std::move(m_bitmap), m_capacityWidthMade, m_capacityHeightMade,
                                         m_scalePercent, m_depth);
    m_bitmap = wxBitmap();
}

void OffscreenBitmap::make(int depth)
{
    // Must come first: the fields set below still describe the old storage.
    recycle();
    if (static_cast<long long>(m_capacityWidth) * m_capacityHeight <= 0)
        return;
    m_scalePercent = scalePercentOf(m_scaleWindow);
    m_depth = depth;
    m_capacityWidthMade = m_capacityWidth;
    m_capacityHeightMade = m_capacityHeight;
    if (m_prepared.IsOk() && m_preparedWidth == m_capacityWidth && m_preparedHeight == m_capacityHeight &&
        m_preparedScalePercent == m_scalePercent && m_preparedDepth == depth)
    {
        // The prefault works on this bitmap's memory, so it is waited for before the bitmap is
        // handed on for drawing.
        m_prefault.wait();
        m_bitmap = std::move(m_prepared);
        m_prepared = wxBitmap();
        return;
    }
    dropPrepared();
    m_bitmap = PixelPool::instance().takeBitmap(m_capacityWidth, m_capacityHeight, m_scalePercent, depth);
}

void OffscreenBitmap::prepare(int width, int height, int depth)
{
    const int scalePercent = scalePercentOf(m_scaleWindow);
    // With storage already in place, or the same preparation made, there is nothing to do.
    if (m_bitmap.IsOk() || (m_prepared.IsOk() && m_preparedWidth == width && m_preparedHeight == height &&
                            m_preparedScalePercent == scalePercent && m_preparedDepth == depth))
        return;
    dropPrepared();
    // 256 x 256 pixels of 4 bytes just reach the minimum; 250 x 250 do not and are left to `make`.
    if (static_cast<long long>(width) * height * 4 < kMinPreparedBytes)
        return;
    bool fresh = false;
    m_prepared = PixelPool::instance().takeBitmap(width, height, scalePercent, depth, &fresh);
    m_preparedWidth = width;
    m_preparedHeight = height;
    m_preparedScalePercent = scalePercent;
    m_preparedDepth = depth;
    if (!fresh || !m_prepared.IsOk())
        return;
    wxMemoryDC dc(m_prepared);
    const DCPixels pixels(dc);
    // The prefault keeps a bare address beyond this scope, so `m_prepared` has to hold the storage
    // until `wait` or `cancel`.
    if (pixels)
        m_prefault.start(pixels.data(), static_cast<std::size_t>(pixels.stride()) * pixels.height());
}

void OffscreenBitmap::dropPrepared()
{
    // Cancelled before the pool gets the bitmap, which may then go to another owner.
    m_prefault.cancel();
    // Kept like outgrown storage: freeing it would leave the allocator serving such sizes from its
    // heap, clearing every new image instead of mapping fresh zero pages.
    if (m_prepared.IsOk())
        PixelPool::instance().giveBitmap(std::move(m_prepared), m_preparedWidth, m_preparedHeight,
                                         m_preparedScalePercent, m_preparedDepth);
    m_prepared = wxBitmap();
}

} // namespace ulvo::gui::wx
