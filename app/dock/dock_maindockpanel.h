#pragma once
// The top dock panel of a layout: the main window's docking area or a work page. It lists the
// dock panels nested in it, knows the layout's document component, signals layout changes and
// answers the layout-policy questions of the components below with neutral defaults.
#include "dock_drag.h"
#include "dock_panel.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_signal.h"

#include <vector>

class WindowScreenPositions;

// A drag source around one component, so that adding a component goes the way of a user's drop:
// no drag frame, nothing to do when it ends, merging allowed.
class SimpleDragSource : public IDragDockSource
{
public:
    explicit SimpleDragSource(DockComponent* component);

    void dragDone(bool notDropped) override;
    void draggedComponents(DockComponent* panel, int flags, DockComponentList& list) override;
    DragFrame* beginDrag() override;
    // The component's geometry, or the default one once it is gone.
    DockGeometry dragGeometry() override;

private:
    DockComponentRef m_component;
};

class MainDockPanel : public DockPanel, public ulvo::gui::wx::IDragHandler
{
public:
    enum Mode : int
    {
        Docking = 0,
        Placed = 1,
    };

    // Edge flags of snapRect, clampRect and drag resizing are the DockEdge flags.
    MainDockPanel(wxWindow* parent, int mode);
    ~MainDockPanel() override;

    int mode() const { return m_mode; }
    const std::vector<DockPanel*>& nestedPanels() const { return m_nestedPanels; }
    ulvo::Signal0& layoutChanged() { return m_layoutChanged; }

    wxWindow* hostWindow() override;
    void notifyLayoutChanged() override;
    // The window in which panes are created.
    virtual wxWindow* clientWindow() = 0;
    virtual wxRect clientScreenRect() const;
    wxRect clientRect() const override;
    // Docks the component at the position of the target, this panel's own component part when
    // none is given.
    virtual bool add(DockComponent* component, DockPosition position, DockComponent* target = nullptr);
    using DockPanel::dock;
    // The policy's docking of a dragged pane beside or into a target.
    virtual bool dock(IDragDockSource* source, DockComponent* target, DockPosition position) = 0;
    virtual void snapPoint(int& x, int& y);
    virtual bool setAutoHide(DockComponent* component, bool on, bool restoreDocked);
    virtual void updateAutoHidePanel(bool animated);
    virtual void componentRemoved(DockComponent* component);
    virtual bool isAutoHidden(DockComponent* component) const;
    virtual void afterSerializeComponent(ulvo::Archive& archive, DockComponent* component);
    virtual void selectionChanged();
    virtual bool isAutoHidePopupOf(DockComponent* component) const;
    virtual void startAutoHideTimer(int milliseconds);
    virtual wxRect snapRect(int edges, const wxRect& rect, DockComponent* component);
    virtual wxRect clampRect(int edges, const wxRect& rect);
    virtual void recomputeFractions();

    void serialize(ulvo::Archive& archive) override;
    void prune() override;

    // The nested panel, else this panel, whose screen rectangle holds the point and which is or
    // contains the window there; none otherwise.
    DockPanel* nestedPanelAt(const wxPoint& screenPoint);
    // The frame that follows the mouse while a pane or a tab of this layout is dragged.
    DragFrame* dragFrameFor(const ulvo::String& title, const ulvo::gui::wx::Icon& icon);
    // The same on positions a drag keeps for its whole length.
    DockPanel* nestedPanelAt(const wxPoint& screenPoint, WindowScreenPositions& positions);

protected:
    void onSize(wxSizeEvent& event) override;

private:
    std::vector<DockPanel*> m_nestedPanels;
    int m_mode;
    ulvo::Signal0 m_layoutChanged;
};
