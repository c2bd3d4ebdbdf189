#pragma once
// Children that overlap, drawn in the order they are stacked. GTK draws a container's children in
// the order they were added, while the pointer goes to the child window stacked highest: a child
// raised over another took its clicks and went on being drawn beneath it.
class wxWindow;

namespace ulvo::gui::wx
{

// From now on the container draws its child windows bottom to top as they are stacked, so that a
// raised child shows on top where it takes the mouse; children without a window of their own come
// first, in the order they were added.
void drawChildrenAsStacked(wxWindow& container);

} // namespace ulvo::gui::wx
