/*
 * Places panes freely on a scrolling canvas. Panes keep their rectangles in layout coordinates,
 * which do not change when the canvas scrolls; the conversion functions translate at the border to
 * mouse, overlay and screen. A drag runs through dragStarted, dragMoved, drop and finished, and a
 * new pane lands at the drop position recorded beforehand. Panes hold their own selected state,
 * from which the overlay with its resize handle is placed and the snapshot for a group resize is
 * taken. Layouts end in updateScrollArea, which beginUpdate can hold back. In stretch mode a new
 * canvas size scales the panes by their stored fractions.
 */
#include "dock_placedpanel.h"

#include "dock_dragframe.h"
#include "dock_hints.h"
#include "dock_placedgeometry.h"
#include "dock_resizehandle.h"
#include "dock_selectionframe.h"
#include "dock_windowinfo.h"

#include "ulvo_archive.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_stackedchildren.h"
#include "ulvo_stringarg.h"

#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <climits>

namespace
{

// The canvas: it never scrolls by itself to a child that takes the focus, and it tells the page
// about programmatic scrolls.
class MainDockPanelPlacedInternal : public wxScrolledWindow
{
public:
    explicit MainDockPanelPlacedInternal(MainDockPanelPlaced* page)
        : wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxHSCROLL | wxVSCROLL | wxBORDER_NONE, "panel"),
          m_page(page)
    {
        // Sets ten pixels per scroll unit. View positions count in these units, which is why
        // updateScrollArea divides extents by the rate.
        SetScrollRate(10, 10);
    }

    bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

    void DoScroll(int x, int y) override
    {
        // Layout code asks for the origin when it means "anywhere"; the view stays.
        if (x == 0 && y == 0)
            return;
        wxScrolledWindow::DoScroll(x, y);
        // The panes have now moved on the screen, so the overlay has to follow them.
        m_page->updateSelectionFrame();
    }

private:
    MainDockPanelPlaced* m_page;
};

const wxEventTypeTag<wxScrollWinEvent> kCanvasScrollEvents[] = {
    wxEVT_SCROLLWIN_TOP,        wxEVT_SCROLLWIN_BOTTOM,       wxEVT_SCROLLWIN_LINEUP,
    wxEVT_SCROLLWIN_LINEDOWN,   wxEVT_SCROLLWIN_PAGEUP,       wxEVT_SCROLLWIN_PAGEDOWN,
    wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE,
};

// A requested extent; a minimum below -1 counts as -1, and without either 200.
int placedExtent(const DockAxis& axis)
{
    // A best extent of 120 with a minimum of 150 gives 150; a best extent of -1 with a minimum of
    // -5 gives 200.
    const int extent = std::max(axis.best, std::max(axis.min, -1));
    return extent < 0 ? 200 : extent;
}

// Gives null for a drag whose source is not a dock source, so callers test the result before they
// use it.
IDragDockSource* dockSourceOf(const ulvo::gui::wx::DragInfo& info)
{
    return dynamic_cast<IDragDockSource*>(info.source);
}

// Both corners belong to the rectangle: (10, 10) and (19, 19) give 10 by 10 pixels.
wxRect inclusiveRect(const wxPoint& first, const wxPoint& last)
{
    return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

} // namespace

MainDockPanelPlaced::MainDockPanelPlaced(wxWindow* parent) : MainDockPanel(parent, Placed)
{
    m_canvas = new MainDockPanelPlacedInternal(this);
    // Panes overlap, and the active one is raised over the others.
    ulvo::gui::wx::drawChildrenAsStacked(*m_canvas);
    // The canvas, not a sizer adapter, is the layout area.
    dropSizerAdapter();
    // The adapter must be gone by now: SetSizer deletes the sizer it replaces, and dropping the
    // adapter afterwards would touch a deleted object.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);

    m_canvas->Bind(wxEVT_SIZE, &MainDockPanelPlaced::onCanvasSize, this);
    for (const auto& type : kCanvasScrollEvents)
        m_canvas->Bind(type, &MainDockPanelPlaced::onCanvasScroll, this);
    m_canvas->Bind(wxEVT_LEFT_DOWN, &MainDockPanelPlaced::onCanvasLeftDown, this);
    m_canvas->Bind(wxEVT_KEY_DOWN, &MainDockPanelPlaced::onCanvasKeyDown, this);
    m_rubberBand.setWindow(m_canvas);
    m_rubberBand.rectChanged().connect(static_cast<DockComponent*>(this),
                                       [this](const wxRect& rect) { selectInRect(rect); });
    // The overlay never takes the focus: the canvas keeps it and passes the overlay's keys on.
    m_rubberBand.finished().connect(static_cast<DockComponent*>(this), [this] { m_canvas->SetFocus(); });
    Bind(wxEVT_UPDATE_UI, &MainDockPanelPlaced::onUpdateUI, this);
    // Posted after a layout was read: the page may be gone by the time it runs.
    m_deferredUpdate.connect(static_cast<DockComponent*>(this), [this] { updateScrollArea(); });
}

// The hint tracker was made with this page and goes first. The overlay is a frame of its own, so
// it is destroyed explicitly. The panes are released while the canvas still exists, since wx
// deletes child windows later, in the base destructor.
MainDockPanelPlaced::~MainDockPanelPlaced()
{
    m_hintTracker.reset();
    m_selection.clear();
    if (wxFrame* overlay = m_selectionFrame.get())
        overlay->Destroy();
    m_components.clear();
}

// Hides the panes before the page and shows them after it. The selection survives hiding because
// the panes keep it: the overlay is thrown away and built again when a selected pane comes back.
bool MainDockPanelPlaced::Show(bool show)
{
    if (!show)
    {
        for (const DockComponentRef& component : m_components)
        {
            if (component)
                component->setVisible(false);
        }
    }
    // The base answers false when nothing changed, and then neither the overlay nor the layout
    // needs work.
    if (!MainDockPanel::Show(show))
        return false;
    if (!show)
    {
        showSelectionFrame(false);
        return true;
    }
    bool anySelected = false;
    for (const DockComponentRef& component : m_components)
    {
        if (!component)
            continue;
        component->setVisible(true);
        anySelected = anySelected || component->isSelected();
    }
    if (anySelected)
    {
        showSelectionFrame(true);
        updateSelectionFrame();
    }
    layout();
    return true;
}

// With the canvas scrolled down by 30 pixels, layout y 100 is at client y 70; clientToLayout goes
// the other way.
wxRect MainDockPanelPlaced::layoutToClient(const wxRect& rect) const
{
    return {m_canvas->CalcScrolledPosition(rect.GetPosition()), rect.GetSize()};
}

wxRect MainDockPanelPlaced::clientToLayout(const wxRect& rect) const
{
    return {m_canvas->CalcUnscrolledPosition(rect.GetPosition()), rect.GetSize()};
}

wxRect MainDockPanelPlaced::layoutToScreen(const wxRect& rect) const
{
    const wxRect client = layoutToClient(rect);
    return {m_canvas->ClientToScreen(client.GetPosition()), client.GetSize()};
}

wxWindow* MainDockPanelPlaced::clientWindow()
{
    return m_canvas->GetTargetWindow();
}

wxRect MainDockPanelPlaced::clientScreenRect() const
{
    return {m_canvas->ClientToScreen(wxPoint(0, 0)), m_canvas->GetClientSize()};
}

wxRect MainDockPanelPlaced::clientRect() const
{
    return {m_canvas->GetPosition(), m_canvas->GetClientSize()};
}

// Records the position for the next pane and moves the cascade on by 20 pixels each way. With a
// client height of 600 the last position before it starts over is (400, 400), as 420 exceeds 600 -
// 200. On a canvas lower than 220 pixels it starts over after each pane.
wxPoint MainDockPanelPlaced::nextCascadePosition()
{
    m_dropPosition = m_cascade;
    m_cascade += wxPoint(20, 20);
    if (m_cascade.y > m_canvas->GetClientSize().y - 200)
        m_cascade = wxPoint(0, 0);
    return m_dropPosition;
}

wxSize MainDockPanelPlaced::placedSize(const DockComponent& component)
{
    return {placedExtent(component.horz()), placedExtent(component.vert())};
}

bool MainDockPanelPlaced::add(DockComponent* component, DockPosition position, DockComponent* target)
{
    // addComponent reads the recorded drop position and gets none as a parameter, so the cascade
    // has to advance before the pane is added.
    nextCascadePosition();
    return MainDockPanel::add(component, position, target);
}

// Target and position are ignored, because a free page has no sites relative to other panes; where
// the pane goes depends on m_dropPosition alone. False means that nothing new came in.
bool MainDockPanelPlaced::dock(IDragDockSource* source, DockComponent*, DockPosition)
{
    if (!source)
        return false;
    wxWindowUpdateLocker freeze(this);
    DockComponentList moved;
    source->draggedComponents(this, 1, moved);
    // The source is asked with 0 only if asking with 1 brought nothing.
    if (moved.empty())
        source->draggedComponents(this, 0, moved);
    bool added = false;
    for (const DockComponentRef& component : moved)
    {
        // A pane that is already on the page is not entered a second time, so dropping a page's
        // own pane adds nothing.
        if (!component || isListed(component.get()))
            continue;
        // addComponent stands before the "or", since short-circuiting would otherwise skip the
        // remaining panes after the first success.
        added = addComponent(*component, moved.size() > 1) || added;
    }
    return added;
}

bool MainDockPanelPlaced::addComponent(DockComponent& component, bool several)
{
    // The old parent may hold the last reference, so this one carries the pane over until the list
    // has its own.
    const DockComponentRef keep(&component);
    if (DockComponent* parent = component.parent())
        parent->removeChild(&component);
    m_components.push_back(keep);
    component.setDockPanel(this);
    component.setParent(this);
    component.updateSizeLimits();
    // Works on a copy, so that position and size are fitted to the client together and reach the
    // pane in a single setRect.
    DockGeometry fitted = component.geometry();
    fitted.horz.position = m_dropPosition.x;
    fitted.vert.position = m_dropPosition.y;
    const wxSize size = placedSize(component);
    fitted.horz.size = size.x;
    fitted.vert.size = size.y;
    fitToClient(*this, fitted);
    component.setRect(fitted.horz.position, fitted.vert.position, fitted.horz.size, fitted.vert.size, 3);
    if (several)
        placeInFreeSpace(component.componentWindow());
    component.layout();
    component.focus();
    return true;
}

void MainDockPanelPlaced::snapPoint(int& x, int& y)
{
    const wxPoint snapped = snapPointToCanvas({x, y}, virtualSize());
    x = snapped.x;
    y = snapped.y;
}

void MainDockPanelPlaced::selectionChanged()
{
    const bool any = std::any_of(m_components.begin(), m_components.end(),
                                 [](const auto& c) { return c && c->isSelected(); });
    showSelectionFrame(any);
}

// Leaves out the pane being moved, which would otherwise catch on its own old edges for the first
// 9 pixels.
wxRect MainDockPanelPlaced::snapRect(int edges, const wxRect& rect, DockComponent* exclude)
{
    return snapRectTo(edges, rect, clientRect(), rectsExcept(exclude));
}

wxRect MainDockPanelPlaced::clampRect(int edges, const wxRect& rect)
{
    return clampRectToCanvas(edges, rect, virtualSize());
}

void MainDockPanelPlaced::recomputeFractions()
{
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            updateFractionsOf(*component);
    }
}

// Uses the canvas's client size, the same extent that stretchLayout stretches to. A stretch at an
// unchanged size therefore gives back the same pixels.
void MainDockPanelPlaced::updateFractionsOf(DockComponent& component)
{
    updateEdgeFractions(component.geometry(), kDockAllEdges, component.rect(), clientRect().GetSize());
}

void MainDockPanelPlaced::placeInFreeSpace(wxWindow*) {}

void MainDockPanelPlaced::copySelectedWindows() {}

void MainDockPanelPlaced::pasteWindows() {}

void MainDockPanelPlaced::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu)
{
    menu.Append(ulvo::translate(L"&Copy"), ulvo::translate(L"Copies the selected windows to the clipboard."),
                {}, [this] { copySelectedWindows(); });
    menu.Append(ulvo::translate(L"&Clear Selection"), ulvo::translate(L"Clears the window selection."), {},
                [this] { clearSelection(); });
    menu.AppendSeparator();
    menu.Append(ulvo::translate(L"&Close Selected Windows"),
                ulvo::translate(L"Closes all the selected windows."), {}, [this] { closeSelectedWindows(); });
}

void MainDockPanelPlaced::popupContextMenu()
{
    // PopupMenu returns after the menu was dismissed, so the menu can live on the stack.
    ulvo::gui::wx::MenuPopup menu;
    addContextMenuItems(menu);
    PopupMenu(&menu);
}

void MainDockPanelPlaced::children(DockComponentList& list)
{
    list.clear();
    // Empty entries, which occur while pruning, are passed on, so whoever walks the list has to
    // test each one.
    for (const DockComponentRef& component : m_components)
        list.push_back(component ? component : DockComponentRef());
}

// The stretch flag is handled first, and afterSerialize closes the work in both directions. When
// loading, it depends on the flag and on the complete list of panes.
void MainDockPanelPlaced::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"is_stretch_mode", m_stretchMode);
    MainDockPanel::serialize(archive);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"components"))
        {
            if (archive.isLoading())
            {
                // No count is read: the list ends at the first entry that leaves the reference
                // empty.
                for (;;)
                {
                    DockComponentRef component;
                    serializeComponent(archive, component, this, this);
                    if (!component)
                        break;
                    appendLoaded(component);
                }
            }
            else
            {
                // Walks over copies of the references, so that the call, which takes its component
                // by reference, cannot replace an entry of the list.
                for (DockComponentRef component : m_components)
                    serializeComponent(archive, component, this, this);
            }
        }
    }
    afterSerialize(archive);
}

void MainDockPanelPlaced::appendLoaded(const DockComponentRef& component)
{
    m_components.push_back(component);
}

// Passes the call on to the panes and stops there when storing. After loading, one pane without
// usable fractions is enough to compute them afresh for the whole page, because the panes have to
// be measured against the same extent to keep their proportions.
void MainDockPanelPlaced::afterSerialize(ulvo::Archive& archive)
{
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            component->afterSerialize(archive);
    }
    if (!archive.isLoading())
        return;
    const bool withoutFractions = std::any_of(
        m_components.begin(), m_components.end(),
        [](const auto& c)
        { return c && (c->horz().frac1 == c->horz().frac2 || c->vert().frac1 == c->vert().frac2); });
    if (withoutFractions)
        recomputeFractionsFromUnion();
    if (m_stretchMode)
    {
        stretchLayout();
        // stretchLayout may have updated the scroll area already; the posted signal does it again
        // from the event loop, with the client size the canvas has by then.
        ulvo::gui::wx::App::postToGuiThread(m_deferredUpdate);
    }
}

// The farthest pane edge gets fraction 1, so a stretch makes the layout fill the client. If the
// panes reach to 800, a pane at x 0 with width 400 gets 0 and 399 / 799.
void MainDockPanelPlaced::recomputeFractionsFromUnion()
{
    const wxRect all = layoutBounds();
    // Relative to the far edge of the union; an empty extent keeps what was read.
    const wxSize extent(all.x + all.width, all.y + all.height);
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            updateEdgeFractions(component->geometry(), kDockAllEdges, component->rect(), extent);
    }
}

// The scroll area comes last, since it is measured from the rectangles the panes have after their
// own layout. The locker keeps the steps in between off the screen.
void MainDockPanelPlaced::layout()
{
    wxWindowUpdateLocker freeze(this);
    MainDockPanel::layout();
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            component->layout();
    }
    updateScrollArea();
}

void MainDockPanelPlaced::updateFeatures()
{
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            component->updateFeatures();
    }
}

// With a new child the matching entry is exchanged in place and keeps its position in the list.
// Without one the entry is erased, or just emptied while prune is running, which sweeps empty
// entries out at its end.
void MainDockPanelPlaced::replaceChild(DockComponent* oldChild, DockComponent* newChild)
{
    // Overwriting the entry could release the last reference while the old child is still being
    // handled.
    const DockComponentRef keepOld(oldChild);
    if (newChild)
    {
        for (DockComponentRef& entry : m_components)
        {
            if (entry.get() != oldChild)
                continue;
            entry = newChild;
            newChild->setDockPanel(this);
            newChild->setParent(this);
        }
    }
    else if (m_pruning)
    {
        for (DockComponentRef& entry : m_components)
        {
            if (entry.get() == oldChild)
                entry = nullptr;
        }
    }
    else
    {
        std::erase_if(m_components,
                      [oldChild](const DockComponentRef& entry) { return entry.get() == oldChild; });
    }
    // prune leaves the layout to its caller, as finished does.
    if (!m_pruning)
        layout();
    notifyLayoutChanged();
}

// Walks over a copy, because a pane that prunes itself away can come back into replaceChild. The
// former flag value is restored and not simply cleared, so that an inner call does not end the
// pruning of an outer one.
void MainDockPanelPlaced::prune()
{
    const bool wasPruning = m_pruning;
    m_pruning = true;
    const DockComponentList all = m_components;
    for (const DockComponentRef& component : all)
    {
        if (component)
            component->prune();
    }
    std::erase_if(m_components, [](const DockComponentRef& entry) { return !entry; });
    m_pruning = wasPruning;
}

// Finds the hit whose pane is uppermost among the canvas's child windows. The hit itself may lie
// deeper in the pane's tree, so the level is looked up for the pane's own window.
DockComponent* MainDockPanelPlaced::componentAt(int x, int y, DockComponent* exclude)
{
    // As the user sees them: a pane raised by the keyboard or its caption is on top.
    const std::vector<wxWindow*> stacked = ulvo::gui::wx::childrenTopFirst(*clientWindow());
    DockComponent* best = nullptr;
    auto bestLevel = stacked.end();
    // The last added first among equals, as they were made.
    for (auto component = m_components.rbegin(); component != m_components.rend(); ++component)
    {
        if (!*component)
            continue;
        DockComponent* hit = (*component)->componentAt(x, y, exclude);
        // Leaves out a listed pane whose window has another parent at the moment, since its
        // rectangle says nothing about the canvas then.
        if (!hit || !isOnCanvas(**component))
            continue;
        // A pane without a window among the canvas's children gets the end position, so it loses
        // to any hit that has one.
        const auto level = std::find(stacked.begin(), stacked.end(), (*component)->componentWindow());
        if (!best || level < bestLevel)
        {
            best = hit;
            bestLevel = level;
        }
    }
    return best;
}

DockComponent* MainDockPanelPlaced::componentOfInfo(DockedWindowInfo* info)
{
    for (const DockComponentRef& component : m_components)
    {
        if (DockComponent* found = component ? component->componentOfInfo(info) : nullptr)
            return found;
    }
    return nullptr;
}

// This is how dockComponentOf reaches the panes here: the inherited version would ask the single
// child, while this page keeps a list.
DockComponent* MainDockPanelPlaced::componentOfWindow(wxWindow* window)
{
    for (const DockComponentRef& component : m_components)
    {
        if (DockComponent* found = component ? component->componentOfWindow(window) : nullptr)
            return found;
    }
    return nullptr;
}

DockComponent* MainDockPanelPlaced::componentOfTarget(DockedWindowTarget* target)
{
    for (const DockComponentRef& component : m_components)
    {
        if (DockComponent* found = component ? component->componentOfTarget(target) : nullptr)
            return found;
    }
    return nullptr;
}

bool MainDockPanelPlaced::isOnCanvas(DockComponent& component)
{
    // A component without a window of its own has nowhere else to be.
    const wxWindow* host = component.componentWindow();
    // Compares with the direct parent, so a window nested deeper does not count as being on the
    // canvas.
    return !host || host->GetParent() == clientWindow();
}

bool MainDockPanelPlaced::isListed(const DockComponent* component) const
{
    return std::any_of(m_components.begin(), m_components.end(),
                       [component](const DockComponentRef& entry) { return entry.get() == component; });
}

void MainDockPanelPlaced::raiseComponent(DockComponent* component)
{
    if (!component)
        return;
    component->raise();
}

// Tells the two kinds of drag apart: a pane found here is moved on the spot, and null means that
// what is dragged is not on this page.
DockComponent* MainDockPanelPlaced::ownMovedComponent(IDragDockSource& source)
{
    DockComponentList moved;
    source.draggedComponents(this, 1, moved);
    for (const DockComponentRef& component : moved)
    {
        if (component && isListed(component.get()))
            return component.get();
    }
    return nullptr;
}

// A pane of this page is raised and moves live under the mouse; anything else is shown by a drag
// frame, if the source makes one. Later calls recognise the kind of drag by whether that frame
// exists.
void MainDockPanelPlaced::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    IDragDockSource* source = dockSourceOf(info);
    if (!source)
        return;
    if (DockComponent* own = ownMovedComponent(*source))
    {
        // dragMoved adds the whole offset since the start to this corner, so snapping on the way
        // does not add up.
        m_dragStart = own->rect().GetTopLeft();
        raiseComponent(own);
    }
    else
    {
        setCurrentDragFrame(source->beginDrag());
        if (currentDragFrame())
            moveDragFrame(info.current);
    }
    m_hintTracker = std::make_unique<DockHintTracker>(this);
    m_hintTracker->update(info);
}

void MainDockPanelPlaced::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (DragFrame* frame = currentDragFrame())
    {
        moveDragFrame(info.current);
        // The drop position follows the frame, so a window dropped without a site lands where the
        // frame was last seen.
        setDropPosition(frame->GetScreenPosition());
    }
    else if (IDragDockSource* source = dockSourceOf(info))
    {
        if (DockComponent* own = ownMovedComponent(*source))
            moveOwnComponent(*own, info.current - info.start);
    }
    if (m_hintTracker)
        m_hintTracker->update(info);
}

void MainDockPanelPlaced::moveOwnComponent(DockComponent& component, const wxPoint& offset)
{
    // The top left corner is limited to the canvas before snapping, so edges are compared at a
    // place the pane may really take.
    wxPoint position = m_dragStart + offset;
    snapPoint(position.x, position.y);
    const wxRect wanted(position, component.rect().GetSize());
    const wxRect snapped = snapRect(kDockAllEdges, wanted, &component);
    int x = wanted.x;
    int y = wanted.y;
    // A snapped far edge moves the pane so that it keeps its size.
    if (snapped.x != wanted.x)
        x = snapped.x;
    else if (snapped.width != wanted.width)
        x += snapped.width - wanted.width;
    if (snapped.y != wanted.y)
        y = snapped.y;
    else if (snapped.height != wanted.height)
        y += snapped.height - wanted.height;
    component.setRect(x, y, wanted.width, wanted.height, 1);
    // Without new fractions the next stretch would send the pane back to its old place.
    updateFractionsOf(component);
    component.layout();
}

// The drag frame goes away before anything is docked. A cancelled drag, or one whose source cannot
// dock, docks nothing but still refreshes the scroll area.
bool MainDockPanelPlaced::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    destroyCurrentDragFrame();
    // Moving the tracker into a local leaves the member empty while docking runs; the tracker
    // itself ends with this function.
    const std::unique_ptr<DockHintTracker> tracker = std::move(m_hintTracker);
    IDragDockSource* source = dockSourceOf(info);
    bool dropped = false;
    if (!cancelled && source)
    {
        // Without a site under the mouse the window goes where the drag frame was.
        DockComponent* target = tracker ? tracker->target() : nullptr;
        // Docking can rebuild the tree around the target and drop its last reference there.
        const DockComponentRef keep(target);
        const auto position =
            tracker && target ? static_cast<DockPosition>(tracker->position()) : DockPositionInside;
        wxWindowUpdateLocker freeze(this);
        // The qualified call goes straight to the basic panel's version, which hands the source to
        // the main panel.
        dropped = target ? target->dock(source, position) : DockPanel::dock(source, DockPositionInside);
    }
    updateScrollArea();
    return dropped;
}

void MainDockPanelPlaced::finished(bool, ulvo::gui::wx::DragInfo&)
{
    // The drag may have left empty containers behind. Layouts are held back while pruning, so one
    // follows here.
    prune();
    layout();
}

bool MainDockPanelPlaced::startsAtOnce(ulvo::gui::wx::DragInfo& info)
{
    IDragDockSource* source = dockSourceOf(info);
    if (!source)
        return false;
    DockComponentList moved;
    source->draggedComponents(nullptr, 1, moved);
    return !moved.empty();
}

// Resizes the selected panes together so that the group fills the dragged rectangle. Both corners
// are turned into layout coordinates, the group's limits and the canvas are applied, and then each
// member is scaled from its rectangle in the snapshot.
void MainDockPanelPlaced::setScreenRect(int edges, const wxRect& rect)
{
    // Taken anew at every call, so the scaling starts from the rectangles the panes have now and
    // not from those at the start of the drag.
    takeSelectionSnapshot();
    const wxRect bounds = m_selectionBounds;
    wxWindow* client = clientWindow();
    const wxRect requested = clientToLayout(inclusiveRect(client->ScreenToClient(rect.GetTopLeft()),
                                                          client->ScreenToClient(rect.GetBottomRight())));
    const wxRect target = resizedGroupBounds(edges, requested, bounds, m_groupMin,
                                             [this](const wxPoint& point)
                                             {
                                                 wxPoint snapped = point;
                                                 snapPoint(snapped.x, snapped.y);
                                                 return snapped;
                                             });
    for (const SnapshotEntry& entry : m_selection)
    {
        // The snapshot does not own its panes, so an entry can be empty by now.
        DockComponent* component = entry.component.get();
        if (!component)
            continue;
        // A member's own limits come after the scaling, so a pane at its minimum may take more
        // than its share.
        const wxRect scaled = component->clampSize(scaledGroupMember(entry.rect, bounds, target));
        component->setRect(scaled.x, scaled.y, scaled.width, scaled.height, 0);
    }
    // Has to follow the new rectangles, so that stretching continues from the resized layout.
    recomputeFractions();
    layout();
    updateSelectionFrame();
}

// Gives the selected panes' common rectangle in screen coordinates, the counterpart of
// setScreenRect. The corners are converted one by one as inclusive pixels, so the size is
// preserved.
wxRect MainDockPanelPlaced::screenRect()
{
    wxRect all;
    for (const DockComponentRef& component : m_components)
    {
        if (component && component->isSelected())
            all.Union(layoutToClient(component->rect()));
    }
    wxWindow* client = clientWindow();
    return inclusiveRect(client->ClientToScreen(all.GetTopLeft()),
                         client->ClientToScreen(all.GetBottomRight()));
}

void MainDockPanelPlaced::resizeFinished() {}

void MainDockPanelPlaced::setDropPosition(const wxPoint& screenPoint)
{
    m_dropPosition = clientWindow()->ScreenToClient(screenPoint);
}

// Switching on takes the present layout as the reference for later stretches. Switching off keeps
// the fractions, which are computed again at the next switch.
void MainDockPanelPlaced::setStretchMode(bool on)
{
    m_stretchMode = on;
    if (on)
        recomputeFractions();
}

// Does nothing when stretchedRects gives no result, for instance when some pane has no fractions
// or both axes are vetoed; the panes then stay where they are.
void MainDockPanelPlaced::stretchLayout()
{
    if (!m_stretchMode)
        return;
    const auto rects = stretchedRects(m_components, m_canvas->GetClientSize());
    if (!rects)
        return;
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        // The rectangles stand in the order of m_components, with an empty one for an empty entry,
        // so one index serves both.
        const wxRect& r = (*rects)[i];
        if (m_components[i])
            m_components[i]->setRect(r.x, r.y, r.width, r.height, 0);
    }
    layout();
    updateSelectionFrame();
}

void MainDockPanelPlaced::updateScrollArea()
{
    // Set before the freeze test, so that a request refused now is caught up by beginUpdate. It
    // also stays set while the canvas is resized below: scroll bars that come or go change the
    // client size, and onCanvasSize does not stretch while this flag is up.
    m_updatePending = true;
    if (m_freezeCount > 0)
        return;
    // Starting with the pixel at the origin makes the area reach from there to the farthest pane
    // edge; an empty page gets 1 by 1.
    wxRect all(0, 0, 1, 1);
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            all.Union(component->rect());
    }
    {
        wxWindowUpdateLocker freeze(m_canvas);
        m_canvas->SetVirtualSize(1, 1);
        m_canvas->SetVirtualSize(all.width, all.height);
        int rateX = 0;
        int rateY = 0;
        m_canvas->GetScrollPixelsPerUnit(&rateX, &rateY);
        const wxSize client = m_canvas->GetClientSize();
        const wxPoint view = m_canvas->GetViewStart();
        // Keeps the view from standing beyond the end of a shrunken area. With an extent of 1000,
        // a client of 400 and a rate of 10 the last start is 60, so a view at 75 goes back to 60.
        // A rate below 1 means that the axis does not scroll, and would divide by zero.
        const auto limit = [](int start, int extent, int clientExtent, int rate)
        { return rate < 1 ? 0 : std::max(0, std::min(start, extent / rate - clientExtent / rate)); };
        m_canvas->Scroll(limit(view.x, all.width, client.x, rateX),
                         limit(view.y, all.height, client.y, rateY));
    }
    m_updatePending = false;
}

// True adds one level of holding back and false takes one away, so calls can nest but must be
// balanced. An update that was asked for in the meantime runs when the count is back at zero;
// until then updateScrollArea returns early and leaves the flag set.
void MainDockPanelPlaced::beginUpdate(bool lock)
{
    m_freezeCount += lock ? 1 : -1;
    if (!m_updatePending)
        return;
    updateScrollArea();
    updateSelectionFrame();
}

// Runs for every change of the rubber band and sets the state of each pane anew, so a pane the
// band has left again is deselected. Touching the band is enough; a pane need not lie inside it.
void MainDockPanelPlaced::selectInRect(const wxRect& windowRect)
{
    const wxRect band = clientToLayout(windowRect);
    bool any = false;
    for (const DockComponentRef& component : m_components)
    {
        if (!component)
            continue;
        const bool selected = component->rect().Intersects(band);
        component->setSelected(selected);
        if (selected)
            raiseComponent(component.get());
        any = any || selected;
    }
    takeSelectionSnapshot();
    showSelectionFrame(any);
}

// Panes can overlap, and every one that contains the point is deselected, not just the topmost.
// The fresh snapshot then tells whether any selection is left for the overlay.
void MainDockPanelPlaced::deselectAt(const wxPoint& windowPoint)
{
    // Wrapped into a rectangle of one pixel to use the same conversion as the panes.
    const wxPoint point = clientToLayout(wxRect(windowPoint, wxSize(1, 1))).GetPosition();
    for (const DockComponentRef& component : m_components)
    {
        if (component && component->contains(point.x, point.y))
            component->setSelected(false);
    }
    takeSelectionSnapshot();
    showSelectionFrame(!m_selection.empty());
}

// Adds to the present selection and does not clear it first.
void MainDockPanelPlaced::selectComponents(const DockComponentList& list)
{
    for (const DockComponentRef& component : list)
    {
        if (!component)
            continue;
        component->setSelected(true);
        raiseComponent(component.get());
    }
    takeSelectionSnapshot();
    showSelectionFrame(!list.empty());
}

// The snapshot may stay as it is, since setScreenRect takes a new one before it reads it.
void MainDockPanelPlaced::clearSelection()
{
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            component->setSelected(false);
    }
    showSelectionFrame(false);
}

void MainDockPanelPlaced::closeSelectedWindows()
{
    // Collected first because removing panes can change m_components during the walk. The list
    // also keeps the panes alive until they have been taken out.
    DockComponentList selected;
    for (const DockComponentRef& component : m_components)
    {
        if (component && component->isSelected())
            selected.push_back(component);
    }
    m_selection.clear();
    for (const DockComponentRef& component : selected)
    {
        component->setParent(nullptr);
        removeChild(component.get());
    }
    showSelectionFrame(false);
}

// Takes the wished movement and hands back the movement really made, which is what a caller with
// DockGroupDragSteps needs for applied. The group is limited as a whole by its leftmost and
// topmost pane, so the distances inside it do not change.
void MainDockPanelPlaced::moveSelectionBy(int& dx, int& dy)
{
    wxPoint topLeft(INT_MAX, INT_MAX);
    for (const DockComponentRef& component : m_components)
    {
        if (component && component->isSelected())
            topLeft = wxPoint(std::min(topLeft.x, component->horz().position),
                              std::min(topLeft.y, component->vert().position));
    }
    // Still at the starting value, so no pane is selected; dx and dy then go back unchanged.
    if (topLeft.x == INT_MAX)
        return;
    const wxPoint applied = limitGroupMove({dx, dy}, topLeft);
    dx = applied.x;
    dy = applied.y;
    for (const DockComponentRef& component : m_components)
    {
        if (!component || !component->isSelected())
            continue;
        const wxRect r = component->rect();
        component->setRect(r.x + dx, r.y + dy, r.width, r.height, 3);
    }
    layout();
    clientWindow()->Refresh();
    // Refresh merely marks the window for painting. Update paints at once, so the panes are drawn
    // before the overlay is moved.
    clientWindow()->Update();
    updateSelectionFrame();
}

SelectedWindowsFrame* MainDockPanelPlaced::selectionFrame() const
{
    // The cast holds because showSelectionFrame is where the member gets its frame, and it stores
    // nothing but this type.
    return static_cast<SelectedWindowsFrame*>(m_selectionFrame.get());
}

ResizeHandleWin* MainDockPanelPlaced::resizeHandle() const
{
    return static_cast<ResizeHandleWin*>(m_resizeHandle.get());
}

void MainDockPanelPlaced::showSelectionFrame(bool show)
{
    // Hiding works always, so that switching moving off leaves no overlay behind.
    if (!show)
    {
        if (ResizeHandleWin* handle = resizeHandle())
            handle->Hide();
        if (SelectedWindowsFrame* overlay = selectionFrame())
        {
            overlay->Hide();
            // The handle is the frame's child and goes with it.
            overlay->Destroy();
        }
        // Destroying a frame is delayed until the event loop is idle. The members are cleared at
        // once, so that selectionFrame() does not hand out a dying frame and the next selection
        // makes a new one.
        m_selectionFrame = nullptr;
        m_resizeHandle = nullptr;
        return;
    }
    if (!allowMoveResize())
        return;
    // One overlay serves the selection for as long as it lasts; later calls just place it again.
    if (!selectionFrame())
    {
        auto* overlay = new SelectedWindowsFrame(this);
        auto* handle = new ResizeHandleWin(overlay, 0);
        m_selectionFrame = overlay;
        m_resizeHandle = handle;
        handle->setTarget(this);
    }
    updateSelectionFrame();
}

// Without an overlay it returns at once, so callers need not ask whether anything is selected. The
// region is the union of the selected panes in client coordinates, so gaps between them stay
// outside it.
void MainDockPanelPlaced::updateSelectionFrame()
{
    SelectedWindowsFrame* overlay = selectionFrame();
    if (!overlay)
        return;
    wxRegion region;
    for (const DockComponentRef& component : m_components)
    {
        if (component && component->isSelected())
            region.Union(layoutToClient(component->rect()));
    }
    overlay->place(clientScreenRect(), region);
    if (ResizeHandleWin* handle = resizeHandle())
    {
        handle->syncToTarget();
        // Hidden with the overlay, also while the main frame is iconised.
        if (region.IsEmpty() || !overlay->IsShown())
            handle->Hide();
        else if (!handle->IsShown())
            handle->ShowWithoutActivating();
        // Painted immediately, since during a drag the paint event might come late and the handle
        // would trail behind the panes.
        handle->Refresh();
        handle->Update();
    }
    Refresh();
    Update();
}

// Records the selected panes with their present rectangles, their common bounds and the smallest
// group size. The minimum is the largest minimum of any member on each axis and never below 32 by
// 32.
void MainDockPanelPlaced::takeSelectionSnapshot()
{
    m_selection.clear();
    m_groupMin = wxSize(32, 32);
    for (const DockComponentRef& component : m_components)
    {
        if (!component || !component->isSelected())
            continue;
        const wxRect rect = component->rect();
        // The first member replaces the bounds of the previous snapshot. The empty list is the
        // sign for it, so the entry must be added after this line.
        m_selectionBounds = m_selection.empty() ? rect : m_selectionBounds.Union(rect);
        m_selection.push_back({ulvo::GuardedPtr<DockComponent>(component.get()), rect});
        m_groupMin.x = std::max(m_groupMin.x, component->horz().min);
        m_groupMin.y = std::max(m_groupMin.y, component->vert().min);
    }
}

// In client coordinates, so the result shifts with scrolling; layoutBounds gives the same union
// unscrolled.
wxRect MainDockPanelPlaced::componentsBounds() const
{
    wxRect all;
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            all.Union(layoutToClient(component->rect()));
    }
    return all;
}

wxRect MainDockPanelPlaced::layoutBounds() const
{
    // Union ignores an empty rectangle, so the origin does not count as part of the bounds here,
    // unlike in updateScrollArea.
    wxRect all;
    for (const DockComponentRef& component : m_components)
    {
        if (component)
            all.Union(component->rect());
    }
    return all;
}

std::vector<wxRect> MainDockPanelPlaced::rectsExcept(const DockComponent* exclude) const
{
    std::vector<wxRect> rects;
    rects.reserve(m_components.size());
    for (const DockComponentRef& component : m_components)
    {
        if (component && component.get() != exclude)
            rects.push_back(component->rect());
    }
    return rects;
}

wxSize MainDockPanelPlaced::virtualSize() const
{
    // wx reports at least the client size here, so panes may go anywhere in the visible area even
    // if the panes themselves take up less.
    return m_canvas->GetVirtualSize();
}

// The base runs the sizer first, so the canvas has its new size when the scroll limits are
// computed.
void MainDockPanelPlaced::onSize(wxSizeEvent& event)
{
    MainDockPanel::onSize(event);
    updateScrollArea();
}

void MainDockPanelPlaced::onCanvasSize(wxSizeEvent& event)
{
    event.Skip();
    // The page's own layout sizes the canvas again.
    if (m_inCanvasSize)
        return;
    m_inCanvasSize = true;
    // A pending update means that updates are being held back or that updateScrollArea is just
    // changing the canvas itself. Stretching then would start another layout from inside that
    // work.
    if (!m_updatePending && m_stretchMode)
        stretchLayout();
    updateSelectionFrame();
    m_inCanvasSize = false;
}

void MainDockPanelPlaced::onCanvasScroll(wxScrollWinEvent& event)
{
    event.Skip();
    // The canvas scrolls after its handlers ran.
    CallAfter([this] { updateSelectionFrame(); });
}

// A click on the free canvas takes the focus, so that keys arrive here, and drops the selection
// even where moving is not allowed. The rubber band starts only with that permission, from the
// screen position of the click.
void MainDockPanelPlaced::onCanvasLeftDown(wxMouseEvent& event)
{
    m_canvas->SetFocus();
    clearSelection();
    if (allowMoveResize())
        ulvo::gui::wx::DragEventHandler::instance().beginDrag(
            &m_rubberBand, 1, m_canvas->ClientToScreen(event.GetPosition()), nullptr, m_canvas);
}

void MainDockPanelPlaced::onCanvasKeyDown(wxKeyEvent& event)
{
    SelectedWindowsFrame* overlay = selectionFrame();
    // A key the overlay does not use, or any key without an overlay, goes on to the normal
    // handling.
    if (!overlay || !overlay->forwardKey(event.GetKeyCode()))
        event.Skip();
}

void MainDockPanelPlaced::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    // Asking where the canvas is costs the display server a round trip at every idle pass: only
    // an overlay follows it, and a new overlay is placed when it is made.
    if (!selectionFrame())
        return;
    const wxPoint origin = m_canvas->GetScreenPosition();
    if (origin == m_lastCanvasOrigin)
        return;
    // The overlay is a frame of its own and does not move along when the main window is moved.
    // Remembering the origin limits the work to the passes in which the canvas really changed its
    // place.
    m_lastCanvasOrigin = origin;
    updateSelectionFrame();
}
