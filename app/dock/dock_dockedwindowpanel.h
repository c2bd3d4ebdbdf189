#pragma once
// The host panel of a pane: it carries the pane's sizers, draws the pane's frame in a placed
// layout, selects the pane on Ctrl+click and hands context menus to the active view.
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

class DockedWindowPanel : public ulvo::gui::wx::Panel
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

private:
    void paint(wxDC& dc);
    wxColour pageColour() const;
    void onMouse(wxMouseEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void syncResizeHandle();

    std::function<void()> m_onDestroy;
    DockedWindow* m_dockedWindow;
    bool m_placed = false;
    bool m_showBorder = true;
    bool m_forwardingContextMenu = false;
    ulvo::GuardedPtr<ResizeHandleWin> m_resizeHandle;
};
