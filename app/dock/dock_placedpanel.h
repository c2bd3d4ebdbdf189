#pragma once
// The free-placement docking area of a work page: a flat list of panes, each at its own
// rectangle on a scrollable canvas, moved with edge snapping and, in stretch mode, scaled with
// the page. Several panes can be selected and moved, resized or closed together.
#include "dock_drag.h"
#include "dock_maindockpanel.h"
#include "dock_rubberband.h"

#include "ulvo_guarded.h"

#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class DockHintTracker;
class ResizeHandleWin;
class SelectedWindowsFrame;

namespace ulvo::gui::wx
{
class MenuPopup;
}

class MainDockPanelPlaced : public MainDockPanel, public IDragResizable
{
public:
    explicit MainDockPanelPlaced(wxWindow* parent);
    ~MainDockPanelPlaced() override;

    bool Show(bool show = true) override;
    wxRect layoutToClient(const wxRect& rect) const override;
    wxRect clientToLayout(const wxRect& rect) const override;
    wxRect layoutToScreen(const wxRect& rect) const override;
    wxWindow* clientWindow() override;
    wxRect clientScreenRect() const override;
    wxRect clientRect() const override;
    using MainDockPanel::dock;
    bool dock(IDragDockSource* source, DockComponent* target, DockPosition position) override;
    void snapPoint(int& x, int& y) override;
    void selectionChanged() override;
    wxRect snapRect(int edges, const wxRect& rect, DockComponent* exclude) override;
    wxRect clampRect(int edges, const wxRect& rect) override;
    void recomputeFractions() override;
    // The work page fills these.
    virtual void placeInFreeSpace(wxWindow* window);
    virtual void copySelectedWindows();
    virtual void pasteWindows();
    virtual void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu);
    virtual void popupContextMenu();

    void children(DockComponentList& list) override;
    void serialize(ulvo::Archive& archive) override;
    void afterSerialize(ulvo::Archive& archive) override;
    // A component read for this page, kept at the geometry it was read with, on top.
    void appendLoaded(const DockComponentRef& component);
    void layout() override;
    void updateFeatures() override;
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override;
    void prune() override;
    DockComponent* componentAt(int x, int y, DockComponent* exclude) override;
    DockComponent* componentOfInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfWindow(wxWindow* window) override;
    DockComponent* componentOfTarget(DockedWindowTarget* target) override;

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    // Moving a pane of the page starts without the driver's delay.
    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;

    // The group resize of the selection.
    void setScreenRect(int edges, const wxRect& rect) override;
    wxRect screenRect() override;
    void resizeFinished() override;

    // Windows added one after another land staggered by the cascade.
    bool add(DockComponent* component, DockPosition position, DockComponent* target = nullptr) override;
    // Where the next position-less window goes.
    wxPoint nextCascadePosition();
    // The size a window takes when it is dropped: its best, at least its minimum, else 200.
    static wxSize placedSize(const DockComponent& component);
    void setDropPosition(const wxPoint& screenPoint);
    wxPoint dropPosition() const { return m_dropPosition; }
    bool isStretchMode() const { return m_stretchMode; }
    void setStretchMode(bool on);
    void stretchLayout();
    void updateScrollArea();
    // Group operations defer scroll-area updates until the outermost one ends.
    void beginUpdate(bool lock);

    void selectInRect(const wxRect& windowRect);
    void deselectAt(const wxPoint& windowPoint);
    void selectComponents(const DockComponentList& list);
    void clearSelection();
    void closeSelectedWindows();
    // Hands back the movement that was applied.
    void moveSelectionBy(int& dx, int& dy);
    void showSelectionFrame(bool show);
    void updateSelectionFrame();
    void takeSelectionSnapshot();
    wxRect componentsBounds() const;
    wxRect layoutBounds() const;

    // Puts the component on top, also for hit tests.
    void raiseComponent(DockComponent* component);
    const DockComponentList& components() const { return m_components; }
    SelectedWindowsFrame* selectionFrame() const;
    ResizeHandleWin* resizeHandle() const;
    wxScrolledWindow* canvas() const { return m_canvas; }
    RubberBandSelect& rubberBand() { return m_rubberBand; }
    DockHintTracker* hintTracker() const { return m_hintTracker.get(); }

protected:
    void onSize(wxSizeEvent& event) override;

private:
    struct SnapshotEntry
    {
        ulvo::GuardedPtr<DockComponent> component;
        wxRect rect;
    };

    void onCanvasSize(wxSizeEvent& event);
    void onCanvasScroll(wxScrollWinEvent& event);
    void onCanvasLeftDown(wxMouseEvent& event);
    void onCanvasKeyDown(wxKeyEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);
    // The first moved component that is on this page already.
    DockComponent* ownMovedComponent(IDragDockSource& source);
    void moveOwnComponent(DockComponent& component, const wxPoint& offset);
    bool addComponent(DockComponent& component, bool several);
    bool isListed(const DockComponent* component) const;
    // Hit tests skip a pane whose window has been taken off the canvas.
    bool isOnCanvas(DockComponent& component);
    std::vector<wxRect> rectsExcept(const DockComponent* exclude) const;
    wxSize virtualSize() const;
    void updateFractionsOf(DockComponent& component);
    void recomputeFractionsFromUnion();

    wxScrolledWindow* m_canvas = nullptr;
    DockComponentList m_components;
    std::unique_ptr<DockHintTracker> m_hintTracker;
    wxPoint m_dragStart;
    wxPoint m_dropPosition{-1, -1};
    bool m_pruning = false;
    int m_freezeCount = 0;
    bool m_updatePending = false;
    RubberBandSelect m_rubberBand;
    // Made and destroyed by showSelectionFrame; the handle is the frame's child.
    wxWeakRef<wxFrame> m_selectionFrame;
    wxWeakRef<wxFrame> m_resizeHandle;
    std::vector<SnapshotEntry> m_selection;
    wxRect m_selectionBounds;
    wxSize m_groupMin{32, 32};
    ulvo::Signal0 m_deferredUpdate;
    bool m_inCanvasSize = false;
    bool m_stretchMode = true;
    wxPoint m_cascade{0, 0};
    wxPoint m_lastCanvasOrigin{-1, -1};
};
