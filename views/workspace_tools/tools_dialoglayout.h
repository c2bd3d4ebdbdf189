#pragma once
// What configuration dialogs lay out alike: the row of the OK button under the controls.
class wxSizer;
class wxWindow;

namespace ryn
{

// The OK button at the right end of a row of its own.
wxSizer* okButtonRow(wxWindow* ok);

} // namespace ryn
