#include "ulvo_gui_wx_offscreenbitmap.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_pixelpool.h"

namespace ulvo::gui::wx
{

OffscreenBitmap::~OffscreenBitmap()
{
    recycle();
}

bool OffscreenBitmap::ensureSize(int width, int height, int depth)
{
    const bool changed = wxSize(width, height) != m_size;
    bool grew = false;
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
    m_capacityWidth = 0;
    m_capacityHeight = 0;
    recycle();
    m_size = wxSize(0, 0);
}

void OffscreenBitmap::recycle()
{
    // GUI thread only, like every bitmap.
    static std::uint64_t generations = 0;
    m_generation = ++generations;
    if (m_bitmap.IsOk())
        PixelPool::instance().giveBitmap(std::move(m_bitmap), m_capacityWidthMade, m_capacityHeightMade,
                                         m_scalePercent, m_depth);
    m_bitmap = wxBitmap();
}

void OffscreenBitmap::make(int depth)
{
    recycle();
    if (static_cast<long long>(m_capacityWidth) * m_capacityHeight <= 0)
        return;
    m_scalePercent = m_scaleWindow ? static_cast<int>(BitmapScalePercent(m_scaleWindow)) : 0;
    m_depth = depth;
    m_capacityWidthMade = m_capacityWidth;
    m_capacityHeightMade = m_capacityHeight;
    m_bitmap = PixelPool::instance().takeBitmap(m_capacityWidth, m_capacityHeight, m_scalePercent, depth);
}

} // namespace ulvo::gui::wx
