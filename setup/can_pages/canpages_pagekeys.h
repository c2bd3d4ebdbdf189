#pragma once
// Page Up and Page Down in a cell editor of the CAN pages move the edit one row up or down.
class wxWindow;

namespace ryn
{

// The grid is the nearest parent of the editor that is one; the keys of inner edits count too.
void followPageKeys(wxWindow* editor);

} // namespace ryn
