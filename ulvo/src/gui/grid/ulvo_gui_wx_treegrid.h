#pragma once
// A tree model shown as an owner-drawn grid: every visible node is a row, the first column is
// indented by the node's depth and carries an expand button. The grid is bound to a tree proxy
// inside it that flattens the visible part of the caller's tree and keeps each node's expanded
// state; a further proxy (sorting, filtering) may be stacked on the tree proxy and shown instead.
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxytree.h"

namespace ulvo
{
class ModelProxy;
}

namespace ulvo::gui::wx
{

class AbstractTreeGrid : public AbstractModelGrid
{
public:
    // The parts of a column-0 cell, in content coordinates.
    struct NodeCellLayout
    {
        // The cell less the indentation.
        wxRect content;
        wxRect button;
        wxRect text;
    };

    AbstractTreeGrid(wxWindow* parent, int style);
    AbstractTreeGrid(wxWindow* parent, GridAxis* columnAxis, int style);
    ~AbstractTreeGrid() override = 0;

    // Expands the ancestors of an index of the bottom model first, so the node becomes visible.
    virtual void setRootIndexExpanded(const ModelIndex& rootIndex, bool expand);
    // Indexes of the shown model.
    virtual bool isExpanded(const ModelIndex& index) const;
    virtual bool isRootIndexExpanded(const ModelIndex& rootIndex) const;
    // Column 0 and whole rows only; other columns are not indented.
    virtual int depth(const ModelIndex& index) const;
    virtual void drawIndentBackground(GridCellRenderInfo& info, const wxRect& area, const wxRect& button);
    virtual void drawExpander(GridCellRenderInfo& info, const wxRect& button, bool expanded);
    // Hook after every change of a node's state; emits expandedChanged.
    virtual void onExpandedChanged(const ModelIndex& treeIndex, bool expanded);

    // Indentation per level, in device-independent pixels.
    void setIndent(int dip);
    // Shows a proxy stacked on the tree proxy (not owned); null shows the tree proxy itself.
    void setViewModel(ModelProxy* proxy);
    // Indexes of the tree proxy.
    void toggleExpanded(const ModelIndex& treeIndex);
    void setExpanded(const ModelIndex& treeIndex, bool expand);
    // Scrolls the node's last child into view, then the node itself, so the node stays visible
    // with as many children below it as fit.
    void ensureChildrenVisible(const ModelIndex& treeIndex);
    void revealChildren(const ModelIndex& treeIndex) { ensureChildrenVisible(treeIndex); }
    void setToggleOnDoubleClick(bool on) { m_toggleOnDoubleClick = on; }
    ModelProxyTree& tree() { return m_tree; }
    // The model the grid shows: the stacked proxy while it lives, else the tree proxy.
    Model* viewModel() const;
    NodeCellLayout nodeCellLayout(const wxRect& cell, const ModelIndex& index);
    wxSize expanderSize() const { return m_expanderSize; }

    void setModel(Model* model) override;
    void indentedRect(wxRect& out, const wxRect& cell, const ModelIndex& index) override;
    void drawCell(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    wxRect editorRect(GridCellRenderInfo& info, const wxRect& cell) override;
    void expandAll(bool expand) override;
    void expandOrCollapse(const ModelIndex& index, bool expand) override;
    void scrollToRootIndex(const ModelIndex& rootIndex) override;
    void scrollToRootSelection(const ModelSelection& rootSelection) override;

    // The shown model's index of a node; the view index mapped into the tree proxy and back.
    Signal<const ModelIndex&, bool> expandedChanged;

protected:
    void onCellMouseDown(GridCellEvent& event) override;
    void onCellDoubleClick(GridCellEvent& event) override;

private:
    void computeMetrics();
    ModelIndex toTree(const ModelIndex& viewIndex) const;
    ModelIndex fromTree(const ModelIndex& treeIndex) const;
    void drawNodeParts(GridCellRenderInfo& info);
    NodeCellLayout layoutFromContent(const wxRect& content) const;

    ModelProxyTree m_tree;
    GuardedPtr<Model> m_viewModel;
    int m_indent = 10;
    int m_expanderMarginLeft = 3;
    int m_expanderMarginRight = 3;
    int m_indentPx = 10;
    int m_expanderMarginLeftPx = 3;
    int m_expanderMarginRightPx = 3;
    bool m_toggleOnDoubleClick = true;
    wxSize m_expanderSize{0, 0};
};

// The tree grid over the default axes.
class TreeGrid : public AbstractTreeGrid
{
public:
    explicit TreeGrid(wxWindow* parent, int style = wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ~TreeGrid() override;
};

// The tree grid whose columns share the window width, with shortened texts.
class TreeGridAuto : public AbstractTreeGrid
{
public:
    explicit TreeGridAuto(wxWindow* parent);
    ~TreeGridAuto() override;
};

} // namespace ulvo::gui::wx
