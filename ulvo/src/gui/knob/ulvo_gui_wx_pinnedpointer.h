#pragma once
// The pointer of a vertical value drag: hidden and held where the drag began, so that the drag
// has no screen limit. Each motion is measured from where the pointer was after the previous one,
// so the drag also works where the windowing system ignores pointer warps. GUI thread only.
#include <wx/cursor.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace ulvo::gui::wx
{

class PinnedPointer
{
public:
    // The drag begins at `start`, in the window's client coordinates.
    void pin(wxWindow* window, const wxPoint& start);
    // The vertical travel of a motion to `y` since the last one; unless 0, the pointer is put
    // back at the start.
    int travel(int y);
    // Puts the pointer back at the start.
    void restore();

    const wxPoint& start() const { return m_start; }

    // The invisible cursor shown while dragging, made once.
    static const wxCursor& blankCursor();

private:
    wxWindow* m_window = nullptr;
    wxPoint m_start{0, 0};
    int m_lastY = 0;
};

} // namespace ulvo::gui::wx
