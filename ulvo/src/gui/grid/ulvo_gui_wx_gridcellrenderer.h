#pragma once
// How a grid draws its cells: one counted renderer per grid draws every cell from a record the
// grid fills for that cell. Most renderers are the policy template over a policy of their own;
// the basic policy draws a background, an optional check box and one line of text.
#include "ulvo_modelindex.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

class wxDC;

namespace ulvo::gui::wx
{

class AbstractGrid;

// Cell states, as a grid's cellState answers them and as the render record carries them.
enum GridCellState : int
{
    kCellCheckBoxHot = 0x02,
    kCellCheckBox = 0x04,
    kCellChecked = 0x08,
    kCellUndetermined = 0x10,
    kCellGreyed = 0x20,
    kCellSelected = 0x40,
    kCellHot = 0x80,
};

// The steps drawParts takes, in this order.
enum GridCellPart : int
{
    kCellPartMargins = 1,
    kCellPartBackground = 2,
    kCellPartText = 4,
};

// One cell on its way through drawing; lives on the grid's stack for one cell.
struct GridCellRenderInfo
{
    GridCellRenderInfo(AbstractGrid& grid, wxDC& dc, const wxRect& rect, int row, int column, int state);

    // The grid's index of the cell.
    ModelIndex index() const;

    AbstractGrid& grid;
    wxDC& dc;
    // Content coordinates, span included, grid line excluded.
    wxRect cellRect;
    // Shrunk by margins and check boxes; the text goes here, and by default the editor.
    wxRect contentRect;
    int row;
    int column;
    int state;
    wxColour textColour;
    wxColour backgroundColour;
    String text;
    bool bold = false;
};

class IGridCellRenderer : public RCObject
{
public:
    ~IGridCellRenderer() override;

    virtual void draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) = 0;
    virtual int rowHeight(AbstractGrid& grid) = 0;
    virtual int bestWidth(GridCellRenderInfo& info) = 0;
    virtual wxRect editorRect(GridCellRenderInfo& info, const wxRect& cell) = 0;
    virtual wxSize bestSize(GridCellRenderInfo& info) = 0;
    virtual void drawParts(GridCellRenderInfo& info, const int& parts) = 0;
    // The themed check box's rectangle: centred for alignment 1, else 5 scaled pixels from the left.
    virtual wxRect checkBoxRect(const wxRect& cell, int alignment, AbstractGrid& grid);
    virtual void prepare(GridCellRenderInfo& info) = 0;
    // Throws ulvo::Exception unless a renderer offers a default drawing.
    virtual void drawDefault(GridCellRenderInfo& info);
};

class GridCellRenderer : public IGridCellRenderer
{
};

// The data and steps of the basic renderer; other policies extend it and hide the steps they change.
struct BasicGridCellRenderPolicy
{
    int horizontalMargin = 2;
    int verticalMargin = 2;
    // Set while the text is drawn.
    wxPen pen;
    // Reused for every background.
    wxBrush brush;

    void fetchText(GridCellRenderInfo& info) const;
    // Text, colours and the context's text colour.
    void prepare(GridCellRenderInfo& info) const;
    void shrinkByMargins(GridCellRenderInfo& info) const;
    void drawBackground(GridCellRenderInfo& info);
    void drawCellText(GridCellRenderInfo& info) const;
    void draw(GridCellRenderInfo& info);
    void drawParts(GridCellRenderInfo& info, int parts);
    int rowHeight(AbstractGrid& grid) const;
    int bestWidth(GridCellRenderInfo& info) const;
    wxSize bestSize(GridCellRenderInfo& info) const;
    wxRect editorRect(GridCellRenderInfo& info) const { return info.contentRect; }
};

template<class Policy>
class TemplateGridCellRenderer : public GridCellRenderer
{
public:
    using PolicyType = Policy;

    void draw(GridCellRenderInfo& info, wxDC&, const wxRect&) override { m_policy.draw(info); }
    int rowHeight(AbstractGrid& grid) override { return m_policy.rowHeight(grid); }
    int bestWidth(GridCellRenderInfo& info) override { return m_policy.bestWidth(info); }
    wxRect editorRect(GridCellRenderInfo& info, const wxRect&) override { return m_policy.editorRect(info); }
    wxSize bestSize(GridCellRenderInfo& info) override { return m_policy.bestSize(info); }
    void drawParts(GridCellRenderInfo& info, const int& parts) override { m_policy.drawParts(info, parts); }
    void prepare(GridCellRenderInfo& info) override { m_policy.prepare(info); }

    Policy& policy() { return m_policy; }
    const Policy& policy() const { return m_policy; }

protected:
    Policy m_policy;
};

// Copyable: a copy shares the pen and brush data and starts uncounted.
class BasicGridCellRenderer : public TemplateGridCellRenderer<BasicGridCellRenderPolicy>
{
};

// What every grid draws with until it is given a renderer.
class DefaultGridCellRenderer : public BasicGridCellRenderer
{
};

} // namespace ulvo::gui::wx
