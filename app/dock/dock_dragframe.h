#pragma once
// The small window that follows the mouse while a pane or an image is dragged. It lives only for
// the drag and never takes the focus.
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/popupwin.h>

class DragFrame : public wxPopupWindow
{
public:
    // Placed at the parent's screen position.
    explicit DragFrame(wxWindow* parent);

    // The one window the frame shows; the frame takes its size.
    void setContent(wxWindow* window);
    wxWindow* content() const { return m_content; }

    bool AcceptsFocus() const override { return false; }

private:
    wxWindow* m_content = nullptr;
};

// A pane's title and icon, at least 150 x 20 pixels.
DragFrame* paneDragFrame(wxWindow* parent, const ulvo::String& title, const ulvo::gui::wx::Icon& icon);
DragFrame* imageDragFrame(wxWindow* parent, const ulvo::gui::wx::Icon& icon);

// The drag frame of the drag in progress; the drag handler sets and clears it.
DragFrame* currentDragFrame();
void setCurrentDragFrame(DragFrame* frame);
void destroyCurrentDragFrame();
// Shows the current drag frame with its corner just above and left of the pointer.
void moveDragFrame(const wxPoint& screenPointer);
