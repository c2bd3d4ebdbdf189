#pragma once
// Double-buffered drawing for paint handlers: everything is drawn into a back buffer that the
// window keeps between paints and copied to the screen in one step on destruction.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace ulvo::gui::wx
{

class BufferedPaintDC : public wxMemoryDC
{
public:
    // Construct only inside the window's paint handler. `buffer` stays with the caller.
    BufferedPaintDC(wxBitmap& buffer, wxWindow* window);
    ~BufferedPaintDC() override;

    BufferedPaintDC(const BufferedPaintDC&) = delete;
    BufferedPaintDC& operator=(const BufferedPaintDC&) = delete;

    // Grows `buffer` to cover `clientSize` at `scale` (at least 16 x 16); it never shrinks.
    // Returns true when the bitmap was created anew.
    static bool prepareBuffer(wxBitmap& buffer, const wxSize& clientSize, double scale);

private:
    wxPaintDC paintDC_;
};

} // namespace ulvo::gui::wx
