/*
 * Shows a tree as grid rows by translating between three kinds of index: those of the caller's
 * model, of the tree proxy m_tree, and of the shown model that viewModel() picks. View indexes
 * enter the tree through toTree, and changes go out again through fromTree. A press on the button
 * or a double click ends in toggleExpanded, which changes the node's mark in m_tree, scrolls its
 * children into view and reports the change. Painting, hit testing and editing take their
 * rectangles from nodeCellLayout, so the button reacts where it is drawn.
 */
#include "ulvo_gui_wx_treegrid.h"

#include "ulvo_gridaxisauto.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_modelproxy.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// The expand button grows by this much on every side for presses.
constexpr int kExpanderHitMargin = 3;
// The tree proxy's expanded state travels to the renderer in the cell state.
constexpr int kCellExpanded = 0x01;

} // namespace

AbstractTreeGrid::AbstractTreeGrid(wxWindow* parent, int style) : AbstractTreeGrid(parent, nullptr, style) {}

AbstractTreeGrid::AbstractTreeGrid(wxWindow* parent, GridAxis* columnAxis, int style)
    : AbstractModelGrid(parent, columnAxis, nullptr, style)
{
    followFontRowHeight();
    computeMetrics();
}

AbstractTreeGrid::~AbstractTreeGrid() = default;

void AbstractTreeGrid::computeMetrics()
{
    m_expanderSize = ScaleSizeForDpi(this, wxSize(10, 10));
    m_indentPx = static_cast<int>(ScaleForDpi(this, static_cast<unsigned>(m_indent)));
    m_expanderMarginLeftPx = static_cast<int>(ScaleForDpi(this, static_cast<unsigned>(m_expanderMarginLeft)));
    m_expanderMarginRightPx =
        static_cast<int>(ScaleForDpi(this, static_cast<unsigned>(m_expanderMarginRight)));
}

Model* AbstractTreeGrid::viewModel() const
{
    // The guarded pointer turns null when the stacked proxy is destroyed, and the grid's lookups
    // then fall back to m_tree.
    Model* view = m_viewModel.get();
    return view ? view : const_cast<ModelProxyTree*>(&m_tree);
}

ModelIndex AbstractTreeGrid::toTree(const ModelIndex& viewIndex) const
{
    return viewModel()->mapToModel(viewIndex, &m_tree);
}

ModelIndex AbstractTreeGrid::fromTree(const ModelIndex& treeIndex) const
{
    return viewModel()->mapFromModel(&m_tree, treeIndex);
}

void AbstractTreeGrid::setRootIndexExpanded(const ModelIndex& rootIndex, bool expand)
{
    // Has to precede the mapping below, because a node under a collapsed ancestor has no row in
    // the tree proxy yet.
    m_tree.reveal(rootIndex);
    setExpanded(m_tree.mapFromRoot(rootIndex), expand);
}

bool AbstractTreeGrid::isExpanded(const ModelIndex& index) const
{
    return m_tree.isMarked(toTree(index));
}

bool AbstractTreeGrid::isRootIndexExpanded(const ModelIndex& rootIndex) const
{
    return m_tree.isMarked(m_tree.mapFromRoot(rootIndex));
}

int AbstractTreeGrid::depth(const ModelIndex& index) const
{
    if (index.column() > 0)
        return 0;
    return m_tree.depth(toTree(index));
}

void AbstractTreeGrid::drawIndentBackground(GridCellRenderInfo& info, const wxRect& area, const wxRect&)
{
    info.dc.SetBrush(wxBrush(info.backgroundColour));
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.DrawRectangle(area);
}

void AbstractTreeGrid::drawExpander(GridCellRenderInfo& info, const wxRect& button, bool expanded)
{
    wxRendererNative::Get().DrawTreeItemButton(this, info.dc, button,
                                               expanded ? static_cast<int>(wxCONTROL_EXPANDED) : 0);
}

void AbstractTreeGrid::onExpandedChanged(const ModelIndex& treeIndex, bool expanded)
{
    // Mapping back through a stacked proxy is spared when nobody listens.
    if (expandedChanged.hasConnections())
        expandedChanged(fromTree(treeIndex), expanded);
}

void AbstractTreeGrid::setIndent(int dip)
{
    if (dip == m_indent)
        return;
    m_indent = dip;
    computeMetrics();
    refreshAll();
}

void AbstractTreeGrid::setViewModel(ModelProxy* proxy)
{
    m_viewModel = proxy;
    // The proxy gets its source before the grid is bound to it, so the grid finds the tree's rows
    // from the start.
    if (proxy)
        proxy->setSourceModel(&m_tree);
    AbstractModelGrid::setModel(viewModel());
    m_tree.notifyAllChanged();
}

void AbstractTreeGrid::toggleExpanded(const ModelIndex& treeIndex)
{
    // The mark is compared before and after, so a node whose state the proxy leaves alone causes
    // neither scrolling nor a signal.
    const bool before = m_tree.isMarked(treeIndex);
    m_tree.toggleExpanded(treeIndex);
    const bool after = m_tree.isMarked(treeIndex);
    if (before == after)
        return;
    if (after)
        ensureChildrenVisible(treeIndex);
    onExpandedChanged(treeIndex, after);
}

void AbstractTreeGrid::setExpanded(const ModelIndex& treeIndex, bool expand)
{
    // Asking for the state a node already has reports no change and ends here, without scrolling
    // or a signal.
    const bool changed = expand ? m_tree.expand(treeIndex) : m_tree.collapse(treeIndex);
    if (!changed)
        return;
    if (expand)
        ensureChildrenVisible(treeIndex);
    onExpandedChanged(treeIndex, expand);
}

void AbstractTreeGrid::ensureChildrenVisible(const ModelIndex& treeIndex)
{
    const Model* source = m_tree.sourceModel();
    if (!source)
        return;
    const ModelIndex item = m_tree.mapToSource(treeIndex);
    // Children are counted in the source model, where the node's own child rows can be asked for
    // directly; the proxy's rows are a flat list.
    const int children = source->rowCount(item);
    if (children <= 0)
        return;
    const ModelIndex lastChild = m_tree.mapFromSource(source->index(children - 1, 0, item));
    // Deferred updates may not have told the axes about the new rows yet.
    if (rowAxis()->count() != viewModel()->rowCount(ModelIndex::invalid))
        updateLayout();
    // Freezing hides the jump to the last child, so only the final position is painted. A window
    // that is already frozen is left to whoever froze it.
    const bool freeze = !IsFrozen() && !IsBeingDeleted();
    if (freeze)
        Freeze();
    scrollToIndex(fromTree(lastChild));
    scrollToIndex(fromTree(treeIndex));
    if (freeze)
        Thaw();
}

AbstractTreeGrid::NodeCellLayout AbstractTreeGrid::layoutFromContent(const wxRect& content) const
{
    NodeCellLayout layout;
    layout.content = content;
    // Centres the button: a 10 pixel button in a 24 pixel row starts 7 pixels down. In a row lower
    // than the button the offset stays 0 instead of going negative.
    const int glyphTop = std::max(0, (content.height - m_expanderSize.y) / 2);
    layout.button =
        wxRect(content.x + m_expanderMarginLeftPx, content.y + glyphTop, m_expanderSize.x, m_expanderSize.y);
    // With the unscaled sizes this is 3 + 10 + 3 - 1 = 15: the button covers pixels 3 to 12 and
    // the text starts at 15. Nodes without a button are shifted too, so siblings line up.
    const int shift = m_expanderMarginLeftPx + m_expanderSize.x + m_expanderMarginRightPx - 1;
    layout.text = wxRect(content.x + shift, content.y, std::max(0, content.width - shift), content.height);
    return layout;
}

AbstractTreeGrid::NodeCellLayout AbstractTreeGrid::nodeCellLayout(const wxRect& cell, const ModelIndex& index)
{
    wxRect content;
    indentedRect(content, cell, index);
    return layoutFromContent(content);
}

// The grid is bound to viewModel() and not to the caller's model, so a stacked proxy stays in
// place when the tree below it is exchanged.
void AbstractTreeGrid::setModel(Model* model)
{
    m_tree.setSourceModel(model);
    AbstractModelGrid::setModel(viewModel());
    m_tree.notifyAllChanged();
}

void AbstractTreeGrid::indentedRect(wxRect& out, const wxRect& cell, const ModelIndex& index)
{
    // The width may reach 0 or less: depth 4 at 10 pixels a level leaves -10 of a 30 pixel cell.
    // Callers have to expect that.
    const int indent = depth(index) * m_indentPx;
    out = wxRect(cell.x + indent, cell.y, cell.width - indent, cell.height);
}

void AbstractTreeGrid::drawCell(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell)
{
    if (liveModel() && info.column == 0)
        drawNodeParts(info);
    // Passes on info.cellRect instead of cell, because drawNodeParts has narrowed it to the text
    // area for column 0.
    AbstractModelGrid::drawCell(info, dc, info.cellRect);
}

void AbstractTreeGrid::drawNodeParts(GridCellRenderInfo& info)
{
    const ModelIndex index = cellIndex(info.row, 0);
    const NodeCellLayout layout = nodeCellLayout(info.cellRect, index);
    // A column narrower than the indentation gets no button, and info keeps its full rectangle.
    if (layout.content.width <= 0)
        return;
    // Must come before the indentation is painted, since drawIndentBackground fills with
    // info.backgroundColour.
    cellColours(info, &info.backgroundColour, &info.textColour);
    const ModelIndex node = toTree(index);
    const bool hasButton = m_tree.hasChildren(node);
    const bool expanded = m_tree.isMarked(node);
    if (expanded)
        info.state |= kCellExpanded;
    // Runs from the cell's left edge to the text, so it also lies under the button: at depth 2
    // with unscaled sizes it is 20 + 15 = 35 pixels wide.
    const wxRect indentArea(info.cellRect.x, info.cellRect.y, layout.text.x - info.cellRect.x,
                            info.cellRect.height);
    if (indentArea.width > 0)
    {
        drawIndentBackground(info, indentArea, layout.button);
        if (hasButton)
            drawExpander(info, layout.button, expanded);
    }
    info.cellRect = layout.text;
    info.contentRect = layout.text;
}

wxRect AbstractTreeGrid::editorRect(GridCellRenderInfo& info, const wxRect& cell)
{
    const ModelIndex index = cellIndex(info.row, info.column);
    const NodeCellLayout layout = nodeCellLayout(info.cellRect, index);
    // Keeps the editor of column 0 off the indentation and the button, over the same area the text
    // is drawn in.
    info.cellRect = info.column == 0 ? layout.text : layout.content;
    info.contentRect = info.cellRect;
    return m_renderer->editorRect(info, cell);
}

void AbstractTreeGrid::expandAll(bool expand)
{
    m_tree.expandAll(expand);
}

void AbstractTreeGrid::expandOrCollapse(const ModelIndex& index, bool expand)
{
    setExpanded(toTree(index), expand);
}

void AbstractTreeGrid::scrollToRootIndex(const ModelIndex& rootIndex)
{
    // Opens collapsed ancestors first; otherwise the base class would look for a node that has no
    // row to scroll to.
    m_tree.reveal(rootIndex);
    AbstractModelGrid::scrollToRootIndex(rootIndex);
}

void AbstractTreeGrid::scrollToRootSelection(const ModelSelection& rootSelection)
{
    for (const ModelIndex& index : rootSelection)
        m_tree.reveal(index);
    AbstractModelGrid::scrollToRootSelection(rootSelection);
}

void AbstractTreeGrid::onCellMouseDown(GridCellEvent& event)
{
    // Handlers run by the base class may destroy the grid or take away its model, so both are
    // checked before any member is used again.
    const GuardedPtr<ScrolledWindowPanel> self(this);
    AbstractModelGrid::onCellMouseDown(event);
    if (!self || !liveModel() || event.column != 0)
        return;
    const ModelIndex index = cellIndex(event.row, 0);
    wxRect hit = nodeCellLayout(spanCellRect(event.row, 0), index).button;
    // A 10 pixel button thus accepts presses in an area of 16 by 16 pixels.
    hit.Inflate(kExpanderHitMargin);
    if (hit.Contains(event.position))
        toggleExpanded(toTree(index));
}

void AbstractTreeGrid::onCellDoubleClick(GridCellEvent& event)
{
    const GuardedPtr<ScrolledWindowPanel> self(this);
    // Remembered for the comparison below: if a handler exchanged the model, event.row would point
    // at an unrelated node. The double click may fall in any column, as the node is always looked
    // up through column 0.
    const Model* bound = liveModel();
    AbstractModelGrid::onCellDoubleClick(event);
    if (self && bound && liveModel() == bound && m_toggleOnDoubleClick)
        toggleExpanded(toTree(cellIndex(event.row, 0)));
}

TreeGrid::TreeGrid(wxWindow* parent, int style) : AbstractTreeGrid(parent, style) {}

TreeGrid::~TreeGrid() = default;

TreeGridAuto::TreeGridAuto(wxWindow* parent)
    : AbstractTreeGrid(parent, new GridAxisAutoVariable(), wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    followFontRowHeight();
    enableEllipsis();
    refreshAll();
}

TreeGridAuto::~TreeGridAuto() = default;

} // namespace ulvo::gui::wx
