#pragma once
// Moving a window under another parent. wxGTK shows a window moved under a shown parent only at
// its next idle time; keyboard focus given to it before then rests on a widget that is not
// realized, and GTK complains at every key that arrives until the idle time comes.
class wxWindow;

namespace ulvo::gui::wx
{

// Reparent, and a window shown before shows under its new parent at once. False when the
// window already was the parent's.
bool reparentShown(wxWindow* window, wxWindow* parent);

// Shows at once a shown window whose toolkit show waits for idle time (after a plain Reparent).
void showDeferred(wxWindow* window);

} // namespace ulvo::gui::wx
