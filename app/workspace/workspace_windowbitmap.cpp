#include "workspace_windowbitmap.h"

#include "ulvo_gui_wx_windowcapture.h"

#include <wx/image.h>

wxBitmap renderWindowToBitmap(wxWindow* window, const wxSize& maximum)
{
    wxBitmap captured;
    ulvo::gui::wx::captureWindow(window, captured);
    if (!captured.IsOk() || captured.GetWidth() <= 0 || captured.GetHeight() <= 0 || maximum.x <= 0)
        return wxBitmap();
    const int height = std::max(1, static_cast<int>(double(captured.GetHeight()) * maximum.x / captured.GetWidth()));
    return wxBitmap(captured.ConvertToImage().Scale(maximum.x, height, wxIMAGE_QUALITY_BILINEAR));
}
