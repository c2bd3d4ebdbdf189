/*
 * Writes through one shared weak reference to a frame, looked up afresh on each call.
 */
#include "ulvo_gui_wx_statustext.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

namespace
{

wxWeakRef<wxFrame>& statusFrameRef()
{
    static wxWeakRef<wxFrame> frame;
    return frame;
}

} // namespace

void setStatusTextFrame(wxFrame* frame)
{
    statusFrameRef() = frame;
}

wxFrame* statusTextFrame()
{
    return statusFrameRef().get();
}

void showStatusText(const String& text)
{
    wxFrame* frame = statusTextFrame();
    // A frame already being deleted can still be reached through the reference, so it is tested as
    // well.
    if (!frame || frame->IsBeingDeleted())
        return;
    wxStatusBar* bar = frame->GetStatusBar();
    if (!bar)
        return;
    bar->SetStatusText(text, 0);
    bar->Refresh();
    bar->Update();
}

} // namespace ulvo::gui::wx
