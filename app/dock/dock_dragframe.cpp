#include "dock_dragframe.h"

#include "ulvo_gui_wx_imagewidget.h"

#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{

constexpr unsigned char kDragFrameAlpha = 191;
const wxSize kPaneDragFrameMin(150, 20);

wxWeakRef<DragFrame>& currentFrame()
{
    static wxWeakRef<DragFrame> frame;
    return frame;
}

} // namespace

DragFrame::DragFrame(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE)
{
    SetName("DragFrame");
    SetPosition(parent->GetScreenPosition());
    SetSizer(new wxBoxSizer(wxHORIZONTAL));
    // Without a compositor the frame stays opaque, so that its title can be read.
    if (CanSetTransparent())
        SetTransparent(kDragFrameAlpha);
}

void DragFrame::setContent(wxWindow* window)
{
    m_content = window;
    window->Reparent(this);
    SetMinSize(window->GetSize());
    GetSizer()->Add(window, 1, wxEXPAND);
    window->Show();
    GetSizer()->SetSizeHints(this);
    Layout();
    Refresh();
}

DragFrame* paneDragFrame(wxWindow* parent, const ulvo::String& title, const ulvo::gui::wx::Icon& icon)
{
    auto* frame = new DragFrame(parent);
    auto* caption = new wxPanel(frame, wxID_ANY);
    caption->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    const wxString text(title.c_str());
    const wxBitmap bitmap = icon.getBitmap(caption);
    const wxSize textSize = caption->GetTextExtent(text);
    const int iconWidth = bitmap.IsOk() ? bitmap.GetWidth() + 4 : 0;
    caption->SetMinSize(wxSize(
        std::max(kPaneDragFrameMin.x, iconWidth + textSize.x + 8),
        std::max(kPaneDragFrameMin.y, std::max(textSize.y, bitmap.IsOk() ? bitmap.GetHeight() : 0) + 4)));
    caption->SetSize(caption->GetMinSize());
    caption->Bind(wxEVT_PAINT,
                  [caption, text, bitmap, iconWidth](wxPaintEvent&)
                  {
                      wxPaintDC dc(caption);
                      const int height = caption->GetClientSize().y;
                      if (bitmap.IsOk())
                          dc.DrawBitmap(bitmap, 4, (height - bitmap.GetHeight()) / 2, true);
                      dc.SetFont(caption->GetFont());
                      dc.DrawText(text, 4 + iconWidth, (height - dc.GetCharHeight()) / 2);
                  });
    frame->setContent(caption);
    return frame;
}

DragFrame* imageDragFrame(wxWindow* parent, const ulvo::gui::wx::Icon& icon)
{
    auto* frame = new DragFrame(parent);
    auto* image = new ulvo::gui::wx::ImageWidget(frame, icon);
    image->SetSize(image->GetBestSize());
    frame->setContent(image);
    return frame;
}

DragFrame* currentDragFrame()
{
    return currentFrame().get();
}

void setCurrentDragFrame(DragFrame* frame)
{
    currentFrame() = frame;
}

void destroyCurrentDragFrame()
{
    if (DragFrame* frame = currentFrame().get())
    {
        frame->Hide();
        frame->Destroy();
    }
    currentFrame() = nullptr;
}

void moveDragFrame(const wxPoint& screenPointer)
{
    DragFrame* frame = currentFrame().get();
    if (!frame)
        return;
    frame->Move(screenPointer - wxPoint(1, 1));
    frame->Show();
}
