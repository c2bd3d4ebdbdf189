/*
 * Lets a paint handler draw into a bitmap its caller keeps, then copies the result to the window
 * on destruction. The bitmap is made anew only when it is too small or its scale differs.
 */
#include "ulvo_gui_wx_bufferedpaintdc.h"

#include <wx/window.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

constexpr int kMinimumSide = 16;

// Called from the base class initialiser, because the bitmap must be ready before wxMemoryDC
// selects it.
wxBitmap& preparedBuffer(wxBitmap& buffer, wxWindow* window)
{
    BufferedPaintDC::prepareBuffer(buffer, window->GetClientSize(), window->GetContentScaleFactor());
    return buffer;
}

} // namespace

bool BufferedPaintDC::prepareBuffer(wxBitmap& buffer, const wxSize& clientSize, double scale)
{
    const wxSize current = buffer.IsOk() ? buffer.GetLogicalSize() : wxSize(0, 0);
    // Each side grows on its own: a 300 x 200 buffer for a 250 x 260 client area becomes 300 x
    // 260.
    const wxSize wanted(std::max({current.x, clientSize.x, kMinimumSide}),
                        std::max({current.y, clientSize.y, kMinimumSide}));
    if (buffer.IsOk() && current == wanted && buffer.GetScaleFactor() == scale)
        return false;
    buffer = wxBitmap();
    buffer.CreateWithDIPSize(wanted, scale, 32);
    buffer.UseAlpha();
    return true;
}

BufferedPaintDC::BufferedPaintDC(wxBitmap& buffer, wxWindow* window)
    : wxMemoryDC(preparedBuffer(buffer, window)), paintDC_(window)
{
}

BufferedPaintDC::~BufferedPaintDC()
{
    // The window's size limits the copy, since the buffer may be larger.
    const wxSize size = paintDC_.GetSize();
    paintDC_.Blit(0, 0, size.x, size.y, this, 0, 0, wxCOPY, false);
    SelectObject(wxNullBitmap);
}

} // namespace ulvo::gui::wx
