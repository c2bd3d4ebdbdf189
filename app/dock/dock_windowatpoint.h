#pragma once
// Finding the window under the mouse while a drag runs. The toolkit's own search asks the X server
// for the position of every window it passes, which on a page of many panes costs milliseconds
// per mouse motion; this one asks once per top-level window and takes the rest from the layout
// the toolkit already holds. Drag overlays are never "under" the mouse.
#include <wx/gdicmn.h>

#include <functional>
#include <utility>
#include <vector>

class wxWindow;

// Screen positions of windows, from each top-level window's origin asked once. Top-level windows
// cannot move while the mouse is grabbed, so a drag keeps one for its whole length.
class WindowScreenPositions
{
public:
    // The innermost shown window whose screen rectangle holds the point, the top-most sibling
    // first; none when only overlays, `exclude` or nothing lie there.
    wxWindow* windowAt(const wxPoint& screenPoint, const wxWindow* exclude = nullptr);
    // As the toolkit reports them: a window's rectangle starts at its client area's origin.
    wxRect rectOf(wxWindow* window);
    wxPoint clientOriginOf(wxWindow* window);

private:
    struct Search;
    wxPoint topOrigin(wxWindow* top);
    wxPoint widgetPosition(wxWindow* window, void* widget);

    std::vector<std::pair<const wxWindow*, wxPoint>> m_origins;
};

wxWindow* windowAtPoint(const wxPoint& screenPoint, const wxWindow* exclude = nullptr);
// Tests replace the search; an empty function restores it.
void setWindowAtPoint(std::function<wxWindow*(const wxPoint&, const wxWindow*)> find);
