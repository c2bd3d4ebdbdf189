#pragma once
// The host panel of a pane: it carries the pane's sizers, draws the pane's frame in a placed
// layout, selects the pane on Ctrl+click, resizes it by its frame and hands context menus to the
// active view.
#include "dock_dragresize.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_smartcolour.h"

#include <functional>

class DockedWindow;
class ResizeHandleWin;

// The pane colours, shared by every pane and read again whenever a pane builds its chrome.
struct DockFrameColours
{
    ulvo::gui::wx::SmartColour borderInactive;
    ulvo::gui::wx::SmartColour border;
    ulvo::gui::wx::SmartColour viewBorderOuter;
    ulvo::gui::wx::SmartColour viewBorderInner;
    ulvo::gui::wx::SmartColour viewBackground;
};

DockFrameColours& dockFrameColours();
void reparseDockFrameColours();

// Resizing the panel resizes its pane: every drag-resize operation is forwarded.
class DockedWindowPanel : public ulvo::gui::wx::Panel, public IDragResizable
{
public:
    DockedWindowPanel(wxWindow* parent, DockedWindow* dockedWindow);
    ~DockedWindowPanel() override;

    // Called from the destructor.
    void setOnDestroy(std::function<void()> onDestroy) { m_onDestroy = std::move(onDestroy); }
    DockedWindow* dockedWindow() const { return m_dockedWindow; }

    bool isPlaced() const { return m_placed; }
    void setPlaced(bool placed) { m_placed = placed; }
    bool showBorder() const { return m_showBorder; }
    // The border look, or the borderless one whose outer ring takes the page colour.
    void setShowBorder(bool show);
    // The 4-pixel frame in a placed layout with border; the background by layout kind.
    void applyBorderLook();
    // The colour the pane is filled with, by layout, border and focus.
    wxColour fillColour() const;
    // Shows the handles around a borderless pane of a placed layout while that is on screen and
    // allowed to move; removes them otherwise.
    void updateResizeHandle();
    void removeResizeHandle();
    ResizeHandleWin* resizeHandle() const { return m_resizeHandle.get(); }
    const DragResizeHandler& dragResize() const { return m_dragResize; }

    void setScreenRect(int edges, const wxRect& rect) override;
    wxRect screenRect() override;
    void resizeFinished() override;
    std::array<int, 4> handleInsets() override;
    bool startMove(int button, const wxPoint& point) override;

    // The frame rings and the fill, over the client area.
    void paint(wxDC& dc);

private:
    wxColour pageColour() const;
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    bool allowsMoveResize() const;
    void onContextMenu(wxContextMenuEvent& event);
    void syncResizeHandle();

    std::function<void()> m_onDestroy;
    DockedWindow* m_dockedWindow;
    IDragResizable* m_resizable;
    bool m_placed = false;
    bool m_showBorder = true;
    bool m_forwardingContextMenu = false;
    ulvo::GuardedPtr<ResizeHandleWin> m_resizeHandle;
    // Dragging the pane's own frame resizes it as the handles do.
    DragResizeHandler m_dragResize{*this};
};
