/*
 * Divides one rectangle between two children and keeps both the pixel lengths of the panes and
 * their proportion. New children, from docking or from loading, pass through assignChildren, which
 * links them to this node and its panel, makes the sash and ends in setLengths, as a sash drag
 * does. setRect instead shares out a change of extent by priority or proportion. Either way
 * layoutPanes then gives panes and sash their rectangles, applying the minimums that
 * updateSizeLimits collected, so the limits have to be fresh before a layout.
 */
#include "dock_splitter.h"

#include "ulvo_archive.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// Indexed by the Orientation value, so the order has to follow the enum. These texts are also what
// an archive stores: renaming one would make layouts saved with the old text read as None.
constexpr const wchar_t* kSplitTexts[] = {L"None", L"Vertical", L"Horizontal"};

// Loaded pane lengths stay within what a screen can hold.
int loadedPaneLength(int value)
{
    return std::clamp(value, 0, 32767);
}

// std::clamp passes a NaN through, and a pane length computed from it would be undefined once cast
// to int; it becomes an even split instead. An infinity clamps to 0 or 1.
double loadedProportion(double value)
{
    return std::isnan(value) ? 0.5 : std::clamp(value, 0.0, 1.0);
}

int coordinateAlong(const wxPoint& point, bool horizontal)
{
    return horizontal ? point.x : point.y;
}

void setCoordinateAlong(wxPoint& point, bool horizontal, int value)
{
    (horizontal ? point.x : point.y) = value;
}

} // namespace

ulvo::String dockSplitText(int orientation)
{
    return orientation >= 0 && orientation < static_cast<int>(std::size(kSplitTexts))
               ? kSplitTexts[orientation]
               : kSplitTexts[0];
}

int dockSplitFromText(const ulvo::String& text)
{
    for (int i = 0; i < static_cast<int>(std::size(kSplitTexts)); ++i)
    {
        if (text == kSplitTexts[i])
            return i;
    }
    return DockSplitter::None;
}

// Members are destroyed in reverse order of declaration, which would release the children first;
// the explicit reset takes the sash away before them.
DockSplitter::~DockSplitter()
{
    m_sash.reset();
}

void DockSplitter::children(DockComponentList& list)
{
    list.clear();
    if (m_first)
        list.push_back(m_first);
    if (m_second)
        list.push_back(m_second);
}

void DockSplitter::serialize(ulvo::Archive& archive)
{
    serializeBase(archive);
    const bool loading = archive.isLoading();
    ulvo::String split = dockSplitText(m_orientation);
    if (archive.namedValue(L"split", split) && loading)
        m_orientation = dockSplitFromText(split);
    archive.namedValue(L"proportion", m_proportion);
    archive.namedValue(L"size1", m_size1);
    archive.namedValue(L"size2", m_size2);
    // Reading goes into local references, so m_first and m_second change only in assignChildren,
    // which also sets parent, panel and sash.
    DockComponentRef first = m_first;
    DockComponentRef second = m_second;
    serializeComponent(archive, first, dockPanel(), this);
    serializeComponent(archive, second, dockPanel(), this);
    if (!loading)
        return;
    m_proportion = loadedProportion(m_proportion);
    m_size1 = loadedPaneLength(m_size1);
    m_size2 = loadedPaneLength(m_size2);
    for (DockComponent* child : {first.get(), second.get()})
    {
        if (child && child->state() != DockState::Docked)
            child->show(false);
    }
    // The loaded lengths are the user's: they are kept as read, a pane collapsed to nothing too. The
    // proportion may differ from them where a clamp shrank a pane, and is kept for the next resize.
    const double proportion = m_proportion;
    assignChildren(first.get(), second.get(), m_orientation, PaneLengths::Loaded);
    m_proportion = proportion;
}

void DockSplitter::afterSerialize(ulvo::Archive& archive)
{
    if (m_first)
        m_first->afterSerialize(archive);
    if (m_second)
        m_second->afterSerialize(archive);
}

// The children refresh first, because a nested splitter may hide or show itself there and
// isVisible below reads the result. Along the split axis the minimums and preferred lengths of the
// visible children add up, and a shown sash adds its thickness to the minimum; across it the
// larger value counts. With minimums of 50 and 30 and a shown 4-pixel sash, the minimum along the
// axis is 84.
void DockSplitter::updateSizeLimits()
{
    if (m_first)
        m_first->updateSizeLimits();
    if (m_second)
        m_second->updateSizeLimits();
    const bool firstVisible = isVisible(m_first.get());
    const bool secondVisible = isVisible(m_second.get());
    if (state() == DockState::Hidden && (firstVisible || secondVisible))
        setVisible(true);
    else if (state() != DockState::Hidden && !firstVisible && !secondVisible)
        setState(DockState::Hidden);

    for (DockAxis* own : {&horz(), &vert()})
        own->min = own->max = own->best = 0;
    setPriority(0);
    if (firstVisible)
    {
        setPriority(std::max(priority(), m_first->priority()));
        for (bool horizontal : {true, false})
        {
            DockAxis& own = axis(horizontal);
            const DockAxis& child = m_first->axis(horizontal);
            own.min += child.min;
            own.max += child.max;
            own.best += child.best;
        }
    }
    for (DockAxis* own : {&horz(), &vert()})
    {
        own->min = std::max(own->min, 0);
        own->best = std::max(own->best, 0);
    }
    DockAxis& along = axis(splitsHorizontally());
    if (m_sash && m_sash->isShown())
    {
        const int thickness = sashThickness();
        along.min += thickness;
        if (along.max >= 0)
            along.max += thickness;
    }
    if (secondVisible)
    {
        setPriority(std::max(priority(), m_second->priority()));
        const DockAxis& childAlong = m_second->axis(splitsHorizontally());
        if (childAlong.min >= 0)
            along.min += childAlong.min;
        if (childAlong.best >= 0)
            along.best += childAlong.best;
        DockAxis& across = axis(!splitsHorizontally());
        const DockAxis& childAcross = m_second->axis(!splitsHorizontally());
        if (childAcross.min >= 0)
            across.min = std::max(across.min, childAcross.min);
        if (childAcross.best >= 0)
            across.best = std::max(across.best, childAcross.best);
    }
}

void DockSplitter::layout()
{
    layoutPanes(0);
}

// The change is shared out before the base class takes the new rectangle, since growth is measured
// against the old extent. In mode 2 the pane at the moved edge takes it: the first when the start
// changed, else the second. In other modes the child of higher priority takes it all, and equal
// priorities share by m_proportion. With a 4-pixel sash and panes of 100 and 100, growing from 204
// to 254 gives 150 and 100 if the first has the higher priority.
void DockSplitter::setRect(int x, int y, int width, int height, int mode)
{
    const wxRect newRect(x, y, width, height);
    if (newRect == rect())
    {
        layoutPanes(mode);
        return;
    }
    const bool horizontal = splitsHorizontally();
    const int newStart = horizontal ? x : y;
    const int newExtent = horizontal ? width : height;
    if ((newStart != start() || newExtent != extent()) && m_first && m_second)
    {
        const int lengths = newExtent - sashThickness();
        // Too little room for a pixel per pane: the call ends with the old rectangle and lengths
        // still in place, so a squeeze to nothing does not wipe out the division.
        if (lengths < 2)
            return;
        const int growth = newExtent - extent();
        const bool growFirst = mode == 2 ? newStart != start() : m_second->priority() < m_first->priority();
        if (mode != 2 && m_first->priority() == m_second->priority())
        {
            const DockLengths shared = proportionalDockLengths(lengths, m_proportion);
            m_size1 = shared.first;
            m_size2 = shared.second;
        }
        else if (growFirst)
        {
            m_size1 += growth;
            m_size2 = lengths - m_size1;
        }
        else
        {
            m_size2 += growth;
            m_size1 = lengths - m_size2;
        }
        // A pane that cannot give the whole change collapses; the other keeps the rest.
        const DockLengths kept = clampDockLengths(lengths, {m_size1, m_size2}, -1, -1, false);
        // Panes of 100 and 100 shrunk to 80 in total, with the first taking the loss, arrive at
        // the clamp as -20 and 100 and leave it as 0 and 80. The children's minimums are applied
        // later, in layoutPanes.
        m_size1 = kept.first;
        m_size2 = kept.second;
        updateProportion();
    }
    DockComponent::setRect(x, y, width, height, mode);
    layoutPanes(mode);
}

void DockSplitter::dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel)
{
    if (newPanel && m_sash)
        m_sash->moveToPanel(newPanel);
    if (m_first)
        m_first->setDockPanel(newPanel);
    if (m_second)
        m_second->setDockPanel(newPanel);
    // assignChildren makes no sash while there is no panel, so on gaining one the same children
    // are assigned again to create it. This has to come before updateFeatures, which enables the
    // sash.
    if (!oldPanel && newPanel)
        setChildren(m_first.get(), m_second.get(), m_orientation);
    updateFeatures();
}

void DockSplitter::loadedOnPanel()
{
    if (!m_sash)
        return;
    if (DockComponent* panel = dockPanel())
        m_sash->moveToPanel(panel);
    enableSash();
}

void DockSplitter::enableSash()
{
    DockComponent* panel = dockPanel();
    m_sash->enable(panel && panel->allowMoveResize());
}

void DockSplitter::updateFeatures()
{
    if (m_sash)
        enableSash();
    if (m_first)
        m_first->updateFeatures();
    if (m_second)
        m_second->updateFeatures();
}

void DockSplitter::setChild(DockComponent* component)
{
    if (component)
        setState(component->state());
    setChildren(component, nullptr, Horizontal);
}

void DockSplitter::replaceChild(DockComponent* oldChild, DockComponent* newChild)
{
    // A null would compare equal to an empty slot and put the new child there.
    if (!oldChild)
        return;
    if (oldChild == m_first.get())
        setChildren(newChild, m_second.get(), m_orientation);
    else if (oldChild == m_second.get())
        setChildren(m_first.get(), newChild, m_orientation);
}

bool DockSplitter::canDock(DockPosition, IDragDockSource*, wxRect*)
{
    return false;
}

bool DockSplitter::dock(IDragDockSource* source, DockPosition position)
{
    DockComponent* main = mainDockPanel();
    return main && main->panelDock(source, this, position);
}

void DockSplitter::stateChanged(DockState newState, DockState)
{
    setSashShown(newState != DockState::Hidden && newState != DockState::AutoHide);
}

// Removes splitters that no longer divide anything. The children go first, since a nested splitter
// may replace itself in this node, so the slots are tested only afterwards. A splitter with one
// child left puts that child in its own place at the parent, an empty one has the parent remove
// it, and one without a parent stays.
void DockSplitter::prune()
{
    if (m_first)
        m_first->prune();
    if (m_second)
        m_second->prune();
    if (m_first && m_second)
        return;
    // The parent may hold the last reference, and replacing or removing this node would drop it
    // while prune is still running.
    const DockComponentRef keepAlive(this);
    DockComponent* owner = parent();
    if (!owner)
        return;
    if (DockComponent* only = m_first ? m_first.get() : m_second.get())
        owner->replaceChild(this, only);
    else
        owner->removeChild(this);
}

void DockSplitter::takeWindows(DockedWindowInfoRefs& windows)
{
    if (m_second)
        m_second->takeWindows(windows);
    if (m_first)
        m_first->takeWindows(windows);
}

DockComponent* DockSplitter::componentAt(int x, int y, DockComponent* exclude)
{
    if (this == exclude || !contains(x, y))
        return nullptr;
    // The second child is asked too when the point is not in the first.
    if (isVisible(m_first.get()))
    {
        if (DockComponent* found = m_first->componentAt(x, y, exclude))
            return found;
    }
    return isVisible(m_second.get()) ? m_second->componentAt(x, y, exclude) : nullptr;
}

ulvo::String DockSplitter::title() const
{
    return L"DockSplitter";
}

void DockSplitter::show(bool visible)
{
    for (DockComponent* child : {m_second.get(), m_first.get()})
    {
        if (isVisible(child))
            child->setVisible(visible);
    }
    setSashShown(visible);
}

bool DockSplitter::activateWindow(wxWindow* window)
{
    return (m_first && m_first->activateWindow(window)) || (m_second && m_second->activateWindow(window));
}

bool DockSplitter::activateInfo(DockedWindowInfo* info)
{
    return (m_first && m_first->activateInfo(info)) || (m_second && m_second->activateInfo(info));
}

DockComponent* DockSplitter::componentOfInfo(DockedWindowInfo* info)
{
    DockComponent* found = m_first ? m_first->componentOfInfo(info) : nullptr;
    return found ? found : m_second ? m_second->componentOfInfo(info) : nullptr;
}

DockComponent* DockSplitter::componentOfWindow(wxWindow* window)
{
    DockComponent* found = m_first ? m_first->componentOfWindow(window) : nullptr;
    return found ? found : m_second ? m_second->componentOfWindow(window) : nullptr;
}

DockComponent* DockSplitter::componentOfTarget(DockedWindowTarget* target)
{
    DockComponent* found = m_first ? m_first->componentOfTarget(target) : nullptr;
    return found ? found : m_second ? m_second->componentOfTarget(target) : nullptr;
}

int DockSplitter::orientation() const
{
    return m_orientation;
}

int DockSplitter::childIndex(const DockComponent* component) const
{
    if (!component)
        return -1;
    if (component == m_first.get())
        return 0;
    return component == m_second.get() ? 1 : -1;
}

// The tree works in host window coordinates, so the screen point is converted, limited along the
// split axis by the children's minimums and converted back; the coordinate across the axis is not
// limited. Without a sash the point is taken as host coordinates already.
wxPoint DockSplitter::limitSashPosition(const wxPoint& screenPoint)
{
    wxPoint point = m_sash ? m_sash->screenToHost(screenPoint) : screenPoint;
    const bool horizontal = splitsHorizontally();
    const int min1 = m_first ? m_first->axis(horizontal).min : 0;
    const int min2 = m_second ? m_second->axis(horizontal).min : 0;
    setCoordinateAlong(point, horizontal,
                       limitDockSashCoordinate(coordinateAlong(point, horizontal), start(), extent(), min1,
                                               min2, sashThickness()));
    return m_sash ? m_sash->hostToScreen(point) : point;
}

// Limits the point itself, so a caller need not have done so, and turns it into lengths: in a
// splitter starting at 0 with extent 204 and a 4-pixel sash, a point at 120 gives 120 and 80.
void DockSplitter::sashMoved(const wxPoint& screenPoint)
{
    const wxPoint limited = limitSashPosition(screenPoint);
    const wxPoint point = m_sash ? m_sash->screenToHost(limited) : limited;
    const int length1 = coordinateAlong(point, splitsHorizontally()) - start();
    setLengths(length1, available() - length1);
}

void DockSplitter::setChildren(DockComponent* first, DockComponent* second, int orientation)
{
    assignChildren(first, second, orientation,
                   m_first && m_second ? PaneLengths::Kept : PaneLengths::ChildAdded);
}

void DockSplitter::assignChildren(DockComponent* first, DockComponent* second, int orientation,
                                  PaneLengths lengths)
{
    // The new children are held before the old ones go: one of them may be the old child.
    DockComponentRef newFirst(first);
    DockComponentRef newSecond(second);
    m_first = newFirst;
    m_second = newSecond;
    m_orientation = orientation;
    for (DockComponent* child : {first, second})
    {
        if (!child)
            continue;
        child->setParent(this);
        // A child read just now holds this panel already, and so does all below it: walking its
        // subtree again at every level would cost the depth over again.
        if (lengths == PaneLengths::Loaded && child->dockPanel() == dockPanel())
            child->loadedOnPanel();
        else
            child->setDockPanel(dockPanel());
        if (child->state() == DockState::Docked)
            child->setVisible(true);
    }
    // The sash runs across the split axis: panes one above the other need a horizontal one. A sash
    // of the wrong direction is dropped and made anew, and one is made only when there is a panel
    // and there are two children to divide.
    const int sashOrientation = orientation == Vertical ? wxHORIZONTAL : wxVERTICAL;
    if (m_sash && m_sash->orientation() != sashOrientation)
        m_sash.reset();
    if (!m_sash && dockPanel() && first && second)
        m_sash = dockPanel()->createSash(this, sashOrientation);

    int length1 = m_size1;
    int length2 = m_size2;
    if (first && second && lengths != PaneLengths::Loaded)
    {
        const bool horizontal = splitsHorizontally();
        const DockAxis& axis1 = first->axis(horizontal);
        const DockAxis& axis2 = second->axis(horizontal);
        if (axis1.size <= 0 && axis1.best >= 0)
            length1 = axis1.best;
        if (axis2.size <= 0 && axis2.best >= 0)
            length2 = axis2.best;
        // With stored lengths of 150 and 150 and a second child of lower priority preferring 80,
        // the first gets 220 and the second 80. setLengths then keeps that ratio, so 296 available
        // pixels are divided into 217 and 79 before minimums apply.
        if (lengths == PaneLengths::ChildAdded)
        {
            // A child just added starts at its preferred extent beside a child of higher priority;
            // without one it keeps its half rather than a negative length.
            if (second->priority() < first->priority() && axis2.best >= 0)
            {
                length2 = axis2.best;
                length1 = m_size1 + m_size2 - length2;
            }
            else if (first->priority() < second->priority() && axis1.best >= 0)
            {
                length1 = axis1.best;
                length2 = m_size1 + m_size2 - length1;
            }
        }
    }
    setLengths(length1, length2);
    if (DockComponent* panel = dockPanel())
        panel->panelLayoutChanged();
}

bool DockSplitter::insert(DockComponent* component, DockPosition position)
{
    if (m_first && m_second)
        return false;
    if (!m_first && !m_second)
    {
        setChild(component);
        return true;
    }
    if (!m_first)
        std::swap(m_first, m_second);
    m_size1 = extent() / 2;
    m_size2 = extent() - m_size1;
    DockComponent* existing = m_first.get();
    switch (position)
    {
    case DockPositionTop:
        setChildren(component, existing, Vertical);
        return true;
    case DockPositionLeft:
        setChildren(component, existing, Horizontal);
        return true;
    case DockPositionRight:
        setChildren(existing, component, Horizontal);
        return true;
    case DockPositionBottom:
        setChildren(existing, component, Vertical);
        return true;
    default:
        return false;
    }
}

// A lone child is moved to the first slot and has no sash. Both panes get their rectangles before
// either lays out its own content, and `mode` is handed on to the children's setRect.
void DockSplitter::layoutPanes(int mode)
{
    if (!m_first && m_second)
        std::swap(m_first, m_second);
    if (!m_second)
        m_sash.reset();
    if (!m_first || horz().size == 0 || vert().size == 0)
        return;
    const bool firstVisible = isVisible(m_first.get());
    const bool secondVisible = isVisible(m_second.get());
    const wxRect own = rect();
    if (firstVisible && secondVisible)
    {
        // The clamped lengths are stored but m_proportion is not updated: a pane held at its
        // minimum gets its old share back when a later proportional resize has room for it.
        const DockLengths lengths = clampLengths(m_size1, m_size2);
        m_size1 = lengths.first;
        m_size2 = lengths.second;
        const int thickness = sashThickness();
        if (splitsHorizontally())
        {
            m_first->setRect(own.x, own.y, m_size1, own.height, mode);
            m_second->setRect(own.x + m_size1 + thickness, own.y, m_size2, own.height, mode);
            if (m_sash)
                m_sash->setRect({own.x + m_size1, own.y, thickness, own.height});
        }
        else
        {
            m_first->setRect(own.x, own.y, own.width, m_size1, mode);
            m_second->setRect(own.x, own.y + m_size1 + thickness, own.width, m_size2, mode);
            if (m_sash)
                m_sash->setRect({own.x, own.y + m_size1, own.width, thickness});
        }
        setSashShown(true);
    }
    else
    {
        // A lone visible pane fills the whole rectangle. m_size1 and m_size2 are not touched here,
        // so the division is still known when the other pane comes back.
        if (DockComponent* only = firstVisible ? m_first.get() : secondVisible ? m_second.get() : nullptr)
            only->setRect(own.x, own.y, own.width, own.height, mode);
        setSashShown(false);
    }
    if (firstVisible)
        m_first->layout();
    if (secondVisible)
        m_second->layout();
}

// Takes the lengths as a ratio rather than as pixels: 100 and 100 in 196 available pixels become
// 98 and 98. The order counts, as applyProportion reads what updateProportion stored. Mode 2 makes
// a nested splitter give the change to its pane at the moved edge.
void DockSplitter::setLengths(int length1, int length2)
{
    m_size1 = length1;
    m_size2 = length2;
    updateProportion();
    applyProportion();
    layoutPanes(2);
    if (DockComponent* panel = dockPanel())
        panel->layout();
}

void DockSplitter::applyProportion()
{
    const DockLengths lengths = proportionalDockLengths(available(), m_proportion);
    m_size1 = lengths.first;
    m_size2 = lengths.second;
}

void DockSplitter::updateProportion()
{
    m_proportion = dockLengthProportion(m_size1, m_size2, m_proportion);
}

DockLengths DockSplitter::clampLengths(int length1, int length2) const
{
    const bool horizontal = splitsHorizontally();
    const int min1 = m_first ? m_first->axis(horizontal).min : -1;
    const int min2 = m_second ? m_second->axis(horizontal).min : -1;
    return clampDockLengths(available(), {length1, length2}, min1, min2,
                            isVisible(m_first.get()) && isVisible(m_second.get()));
}

int DockSplitter::sashThickness() const
{
    return m_sash ? m_sash->thickness() : 0;
}

void DockSplitter::setSashShown(bool shown)
{
    if (m_sash)
        m_sash->show(shown);
}
