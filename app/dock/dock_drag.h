#pragma once
// What the docking framework asks of the things a user drags: panes and tabs that move as a
// whole, and placed panes whose edges are dragged to resize them.
#include "dock_component.h"

#include "ulvo_gui_wx_dragdrop.h"

#include <wx/gdicmn.h>

#include <array>

class DragFrame;
class MainDockPanel;

// Edges that a resize moves; the last flag turns off snapping to other components.
enum DockEdge : int
{
    DockEdgeTop = 0x1,
    DockEdgeLeft = 0x10,
    DockEdgeBottom = 0x100,
    DockEdgeRight = 0x1000,
    DockEdgeNoSnap = 0x10000,
};

inline constexpr int kDockAllEdges = DockEdgeTop | DockEdgeLeft | DockEdgeBottom | DockEdgeRight;

// The driver's dragDone is the end of the drag: true when it was cancelled, refused or never
// started. dataObject is what the drag carries to receivers other than dock panels.
class IDragDockSource : public ulvo::gui::wx::IDragSource
{
public:
    ~IDragDockSource() override;

    // Appends the components that move. Flags 1 asks only for components that exist already (a
    // tab that would become a new pane answers none).
    virtual void draggedComponents(DockComponent* panel, int flags, DockComponentList& list) = 0;
    // The source prepares itself; the answer follows the mouse and may be none.
    virtual DragFrame* beginDrag() = 0;
    // The geometry the moved components should get.
    virtual DockGeometry dragGeometry() = 0;
    // Whether the source may join a pane as tabs.
    virtual bool canMerge();
};

class IDraggable
{
public:
    virtual ~IDraggable();
    virtual void startDrag(int button, const wxPoint& start) = 0;
};

class IDragResizable
{
public:
    virtual ~IDragResizable();
    // `rect` in screen coordinates; `edges` names the edges that move (DockEdge flags).
    virtual void setScreenRect(int edges, const wxRect& rect) = 0;
    virtual wxRect screenRect() = 0;
    virtual void resizeFinished() = 0;
    // Left, top, right, bottom.
    virtual std::array<int, 4> handleInsets();
    // False: the press is not a move.
    virtual bool startMove(int button, const wxPoint& point);
};

// The geometry's first and last pixel pass through the panel's snapPoint: a pane dropped on a
// placed page stays on its canvas, and one that lies on it keeps its size.
void fitToClient(MainDockPanel& panel, DockGeometry& geometry);
