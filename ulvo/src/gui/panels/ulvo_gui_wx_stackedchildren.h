#pragma once
// Children that overlap, drawn and found in the order they are stacked. GTK draws a container's
// children in the order they were added, and the toolkit's window lists keep that order too, while
// the pointer goes to the child window stacked highest: a child raised over another took its
// clicks and went on being drawn, and found by drops, beneath it.
#include <wx/gdicmn.h>

#include <vector>

class wxWindow;

namespace ulvo::gui::wx
{

// From now on the container draws its child windows bottom to top as they are stacked, so that a
// raised child shows on top where it takes the mouse; children without a window of their own come
// first, in the order they were added.
void drawChildrenAsStacked(wxWindow& container);

// The container's children top first: the top-level windows it owns, those with a window of their
// own as they are stacked, then those drawing into the container; the last added first among
// equals.
std::vector<wxWindow*> childrenTopFirst(const wxWindow& container);

// The innermost shown window whose rectangle holds the screen point, as wxFindWindowAtPoint finds
// it, but taking overlapping siblings top first.
wxWindow* findWindowAtPoint(const wxPoint& screen);

} // namespace ulvo::gui::wx
