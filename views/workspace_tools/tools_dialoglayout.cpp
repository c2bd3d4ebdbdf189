#include "tools_dialoglayout.h"

#include <wx/sizer.h>

namespace ryn
{

wxSizer* okButtonRow(wxWindow* ok)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer(1);
    row->Add(ok);
    return row;
}

} // namespace ryn
