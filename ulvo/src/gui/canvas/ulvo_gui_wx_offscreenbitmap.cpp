#include "ulvo_gui_wx_offscreenbitmap.h"

#include "ulvo_gui_wx_dpi.h"

namespace ulvo::gui::wx
{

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
    m_bitmap = wxBitmap();
    m_size = wxSize(0, 0);
}

void OffscreenBitmap::make(int depth)
{
    m_bitmap = wxBitmap();
    if (static_cast<long long>(m_capacityWidth) * m_capacityHeight <= 0)
        return;
    if (m_scaleWindow)
        m_bitmap.CreateWithDIPSize(wxSize(m_capacityWidth, m_capacityHeight),
                                   BitmapScalePercent(m_scaleWindow) / 100.0, depth);
    else
        m_bitmap.Create(m_capacityWidth, m_capacityHeight, depth);
    if (depth == 32 && m_bitmap.IsOk())
        m_bitmap.UseAlpha();
}

} // namespace ulvo::gui::wx
