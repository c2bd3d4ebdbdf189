#include "ulvo_gui_wx_pinnedpointer.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

void PinnedPointer::pin(wxWindow* window, const wxPoint& start)
{
    m_window = window;
    m_start = start;
    m_lastY = start.y;
}

int PinnedPointer::travel(int y)
{
    const int travelled = y - m_lastY;
    if (travelled == 0)
        return 0;
    restore();
    // A warp that was honoured puts the pointer at the start; one that was not leaves it at y.
    const bool warped = m_window && m_window->ScreenToClient(wxGetMousePosition()) == m_start;
    m_lastY = warped ? m_start.y : y;
    return travelled;
}

void PinnedPointer::restore()
{
    if (m_window)
        m_window->WarpPointer(m_start.x, m_start.y);
}

const wxCursor& PinnedPointer::blankCursor()
{
    static const wxCursor blank(wxCURSOR_BLANK);
    return blank;
}

} // namespace ulvo::gui::wx
