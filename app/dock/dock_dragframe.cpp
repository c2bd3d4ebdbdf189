#include "dock_dragframe.h"

#include "dock_caption.h"

#include "ulvo_gui_wx_imagewidget.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{

constexpr unsigned char kDragFrameAlpha = 191;
constexpr int kBorder = 1;
const wxSize kPaneDragFrameMin(150, 20);

wxWeakRef<DragFrame>& currentFrame()
{
    static wxWeakRef<DragFrame> frame;
    return frame;
}

} // namespace

DragFrame::DragFrame(wxWindow* parent) : DockOverlay(parent, "DragFrame")
{
    SetPosition(parent->GetScreenPosition());
    SetSizer(new wxBoxSizer(wxHORIZONTAL));
    if (mode() == DockOverlayMode::Translucent)
        setAlpha(kDragFrameAlpha);
}

void DragFrame::setContent(wxWindow* window)
{
    m_content = window;
    window->Reparent(this);
    if (mode() == DockOverlayMode::Ring)
    {
        // The ring stands for the content: a shown child would cover the ring's pixels.
        window->Hide();
        SetSize(window->GetSize());
        return;
    }
    SetMinSize(window->GetSize() + wxSize(2 * kBorder, 2 * kBorder));
    GetSizer()->Add(window, 1, wxEXPAND | wxALL, kBorder);
    window->Show();
    GetSizer()->SetSizeHints(this);
    Layout();
    Refresh();
}

void DragFrame::paintOverlay(wxDC& dc)
{
    if (mode() == DockOverlayMode::Ring)
    {
        DockOverlay::paintOverlay(dc);
        return;
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(wxRect(GetClientSize()));
}

DragFrame* paneDragFrame(wxWindow* parent, const ulvo::String& title, const ulvo::gui::wx::Icon& icon)
{
    auto* frame = new DragFrame(parent);
    auto* caption = new DockCaption(frame, title, nullptr);
    caption->setIcon(icon);
    caption->SetMinSize(wxSize(std::max(caption->GetMinSize().x, kPaneDragFrameMin.x),
                               std::max(caption->GetMinSize().y, kPaneDragFrameMin.y)));
    caption->SetSize(caption->GetMinSize());
    frame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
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
