#pragma once
// The small window that follows the mouse while a pane or an image is dragged. It lives only for
// the drag and never takes the focus. With a compositor it shows its content translucent; without
// one it is only an outline ring of the content's size in the hint colour, like the other overlays,
// so that it hides nothing of the layout it moves over.
#include "dock_overlay.h"

#include "ulvo_icon.h"
#include "ulvo_string.h"

class DragFrame : public DockOverlay
{
public:
    // Placed at the parent's screen position.
    explicit DragFrame(wxWindow* parent);

    // The one window the frame shows; the frame takes its size. As a ring the frame keeps the
    // window but does not show it.
    void setContent(wxWindow* window);
    wxWindow* content() const { return m_content; }

protected:
    // A translucent frame draws its one-pixel border round the content.
    void paintOverlay(wxDC& dc) override;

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
