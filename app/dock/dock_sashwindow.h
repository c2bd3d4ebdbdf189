#pragma once
// The window of a sash: a thin bar the user drags to share space between two panes. The drag is
// hinted: only a dark bar follows the mouse, limited by the owner, and the owner applies the
// position once, on release.
#include "dock_overlay.h"
#include "dock_sash.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/popupwin.h>
#include <wx/weakref.h>

// The dark bar that follows a dragged sash; it exists only while the drag runs. Without a
// compositor it stays a filled bar.
class DockSashHint : public DockOverlay
{
public:
    DockSashHint(wxWindow* parent, const wxRect& screenRect);
};

class DockSash : public ulvo::gui::wx::Panel, public ulvo::gui::wx::IDragHandler
{
public:
    // wxHORIZONTAL: a bar between panes above and below, moving vertically; wxVERTICAL: a bar
    // between panes side by side, moving horizontally.
    DockSash(wxWindow* parent, IDockSashHandler* handler, int thickness, int orientation);
    ~DockSash() override;

    int orientation() const { return m_orientation; }
    int thickness() const { return m_thickness; }
    DockSashHint* hint() const { return m_hint; }

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;

private:
    void onLeftDown(wxMouseEvent& event);
    void destroyHint();

    int m_orientation;
    int m_thickness;
    IDockSashHandler* m_handler;
    DockSashHint* m_hint = nullptr;
};

// The sash as its owner holds it; destroying the control destroys the window.
class DockSashWindowControl : public DockSashControl
{
public:
    explicit DockSashWindowControl(DockSash* sash);
    ~DockSashWindowControl() override;

    int thickness() const override;
    int orientation() const override;
    void setRect(const wxRect& rect) override;
    void show(bool visible) override;
    bool isShown() const override;
    void enable(bool enabled) override;
    wxPoint screenToHost(const wxPoint& point) const override;
    wxPoint hostToScreen(const wxPoint& point) const override;
    void moveToPanel(DockComponent* panel) override;

    DockSash* window() const { return m_sash.get(); }

private:
    wxWeakRef<DockSash> m_sash;
    int m_thickness;
    int m_orientation;
};
