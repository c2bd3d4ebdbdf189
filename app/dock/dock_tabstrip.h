#pragma once
// The row of tabs below the active view of a pane that holds several views: a click activates a
// view, dragging a tab out moves that view into a pane of its own. Panes of the docking area use
// system colours, panes on work pages follow the theme's preferences.
#include "dock_drag.h"
#include "dock_windowinfo.h"

#include "theme_membersets.h"

#include "ulvo_guarded.h"
#include "ulvo_smartcolour.h"

#include <wx/window.h>

#include <array>
#include <memory>

class DockedWindow;

// Bound to preferences, each colour follows its "Preferences/ViewTabs..." reference where the
// theme has it, else its system colour.
std::unique_ptr<DockTabStyle> makeTabStyle(bool bindToPreferences);
const DockTabStyle& dockingTabStyle();
const DockTabStyle& placedTabStyle();
// The placed style for components of a placed main dock panel, else the docking style.
const DockTabStyle& tabStyleOf(const DockComponent* component);

class DockTabStrip : public wxWindow, public IDragDockSource, public IDraggable, public ulvo::GuardedObject
{
public:
    DockTabStrip(wxWindow* parent, DockedWindowInfoList& infos, DockedWindow* dockedWindow);
    ~DockTabStrip() override;

    DockedWindowInfo* tabAt(const wxPoint& point) const;
    DockedWindowInfo* hitTest(const wxPoint& point) const { return tabAt(point); }
    // Forgets the tab being dragged, when the pane merges its tabs elsewhere.
    void resetDrag();
    const DockTabStyle& tabStyle() const;
    const DockTabStyle& colourSet() const { return tabStyle(); }

    const std::vector<wxRect>& tabRects() const { return m_tabRects; }
    DockedWindowInfo* draggedInfo() const { return m_draggedInfo.get(); }
    DockedWindowInfo* draggedRecord() const { return draggedInfo(); }
    DockedWindowInfoList& tabGroup() const { return m_infos; }
    int bottomGap() const { return m_bottomGap; }
    int extraHeight() const { return m_bottomGap; }
    DockedWindow* dockedWindow() const;
    DockedWindow* owner() const { return dockedWindow(); }

    // Unlike a pane, the strip drags without asking its dock panel.
    void startDrag(int button, const wxPoint& start) override;
    void startDockDrag(int button, const wxPoint& start) { startDrag(button, start); }

    void dragDone(bool nothingDropped) override;
    void draggedComponents(DockComponent* panel, int flags, DockComponentList& list) override;
    DragFrame* beginDrag() override;
    DockGeometry dragGeometry() override;

    void paintTabs(wxDC& dc);

private:
    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);

    ulvo::GuardedPtr<DockComponent> m_dockedWindow;
    DockedWindowInfoList& m_infos;
    std::vector<wxRect> m_tabRects;
    DockedWindowInfoRef m_draggedInfo;
    int m_bottomGap = 5;
};
