#pragma once
// The overlay over the selected panes of a placed page: dragging it moves the selection in
// 5-pixel steps, Ctrl-click deselects the pane under the mouse, double-click or Escape clears
// the selection, and its context menu is the page's.
#include "dock_placedgeometry.h"
#include "dock_placedpanel.h"

#include "ulvo_gui_wx_dragdrop.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/region.h>
#include <wx/weakref.h>

class SelectedWindowsFrame : public wxFrame, public ulvo::gui::wx::IDragHandler
{
public:
    // How much of the highlight a pane shows through without a compositor, of 255.
    static constexpr unsigned char kHighlightAlpha = 159;

    explicit SelectedWindowsFrame(MainDockPanelPlaced* page);
    ~SelectedWindowsFrame() override;

    // Covers `canvasScreenRect` and shows only `region` (canvas coordinates); an empty region hides.
    void place(const wxRect& canvasScreenRect, const wxRegion& region);
    // A key the focused canvas passes on: Escape clears the selection, the delete keys go to the
    // group's handles. False when nothing took it.
    bool forwardKey(int keyCode);
    const wxRegion& region() const { return m_region; }
    int dragDepth() const { return m_dragDepth; }
    // Empty with a compositor.
    const wxBitmap& backdrop() const { return m_backdrop; }

    bool AcceptsFocus() const override { return false; }

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;
    void clicked(ulvo::gui::wx::DragInfo& info) override;

private:
    wxPoint canvasPoint(const wxPoint& screenPoint) const;
    void refuseFocus();
    void retakeBackdrop();
    void onLeftDown(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void onPaint(wxPaintEvent& event);
    void onTopLevelIconize(wxIconizeEvent& event);

    // The frame is destroyed after its page when both go together.
    wxWeakRef<MainDockPanelPlaced> m_page;
    DockGroupDragSteps m_steps;
    int m_dragDepth = 0;
    wxRegion m_region;
    // Without a compositor: the canvas below, blended with the highlight.
    wxBitmap m_backdrop;
    bool m_iconized = false;
};
