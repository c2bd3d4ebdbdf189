// The grid's axis headers: made, rebound and removed with the model and orientation, sized to
// share the window with the cells.
#include "tableedit_axisheader.h"
#include "tableedit_metagrid.h"

#include "ulvo_gridaxis.h"
#include "ulvo_smartcolour.h"

#include <algorithm>

// Null when no x header is installed, so callers test the result before use.
MetaGrid* MetaGrid::xHeaderGrid() const
{
    AxisHeaderWindow* window = xHeaderWindow();
    return window ? &window->grid() : nullptr;
}

MetaGrid* MetaGrid::yHeaderGrid() const
{
    AxisHeaderWindow* window = yHeaderWindow();
    return window ? &window->grid() : nullptr;
}

// Both the header object and its window can be missing; either case gives null, and the grid
// getters pass that on.
AxisHeaderWindow* MetaGrid::xHeaderWindow() const
{
    return m_xHeader ? m_xHeader->headerWindow() : nullptr;
}

AxisHeaderWindow* MetaGrid::yHeaderWindow() const
{
    return m_yHeader ? m_yHeader->headerWindow() : nullptr;
}

// Removal needs no model. With the axes style on but no model set, nothing is rebuilt and the
// headers stay as they are.
void MetaGrid::updateHeaders()
{
    if ((m_style & MetaGridStyleDisplayAxes) == 0)
        removeHeaders();
    else if (m_model.get())
        rebuildHeaders();
}

void MetaGrid::rebuildHeaders()
{
    // Swapped puts dimension 1 on the x header and leaves 1 - 1 = 0 for the y header, so the two
    // never show the same dimension.
    const std::size_t xDimension = (m_orientation & ModelOrientSwapped) ? 1 : 0;
    rebuildHeader(m_xHeader, xDimension, true);
    rebuildHeader(m_yHeader, 1 - xDimension, false);
}

// An existing header window is kept and only given its axis again, so its signal connection and
// colours are set up once. Mirroring and breadth are applied on every call.
void MetaGrid::rebuildHeader(ulvo::RefCountedGuardedPtr<AxisHeader>& header, std::size_t dimension,
                             bool horizontal)
{
    // With the axis gone, the kept breadth also returns to -1, so a later header does not start
    // with a size meant for the old one.
    if (!(horizontal ? m_hasXAxis : m_hasYAxis))
    {
        // A header over an axis the model no longer has would show stale breakpoints.
        if (header)
        {
            (horizontal ? m_xBreadth : m_yBreadth) = -1;
            header.reset();
            if (horizontal)
                setColumnHeader(ulvo::GuardedPtr<ulvo::gui::wx::GridHeader>());
            else
                setRowHeader(ulvo::GuardedPtr<ulvo::gui::wx::GridHeader>());
        }
        return;
    }
    const int orientation = horizontal ? wxHORIZONTAL : wxVERTICAL;
    AxisHeaderWindow* window = header ? header->headerWindow() : nullptr;
    if (window)
        window->setAxis(dimension, orientation);
    else
    {
        // The parameter refers to m_xHeader or m_yHeader, so this assignment stores the new header
        // in the grid.
        header = new AxisHeader(*this, dimension, orientation);
        window = header->headerWindow();
        MetaGrid& inner = window->grid();
        inner.setCellGradient(m_axisGradient);
        const ulvo::GuardedPtr<ulvo::gui::wx::GridHeader> installed(header.get());
        if (horizontal)
            setColumnHeader(installed);
        else
            setRowHeader(installed);
        // The receiver is registered as a ScrolledWindowPanel pointer; removeHeaders must use the
        // same cast to disconnect it.
        inner.selectionChanged.connect(static_cast<ulvo::gui::wx::ScrolledWindowPanel*>(this),
                                       [this, &inner](ulvo::ModelSelection& cells)
                                       {
                                           // Empty selections are passed over, so clearing one
                                           // header does not in turn clear the cells or the other
                                           // header.
                                           if (!cells.isEmpty())
                                               onHeaderSelection(inner);
                                       });
        window->setLabelColour(ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridHeaderText")));
        window->setHeaderBackground(
            ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridHeaderBackground")));
    }
    MetaGrid& inner = window->grid();
    const int mirror = horizontal ? ModelOrientInvertX : ModelOrientInvertY;
    // Only the inversion along the header's own direction is copied. In a grid inverted both ways
    // the x header takes just ModelOrientInvertX; its other bits stay.
    inner.setOrientation((inner.orientation() & ~mirror) | (m_orientation & mirror));
    const int breadth = horizontal ? m_xBreadth : m_yBreadth;
    // -1 means no breadth is kept. The x header is one row and the y header one column, hence
    // index 0.
    if (breadth >= 0)
    {
        if (horizontal)
            inner.setRowHeight(0, static_cast<float>(breadth));
        else
            inner.setColWidth(0, static_cast<float>(breadth));
    }
}

// The breadths are read while the header grids still exist, so that rebuildHeader can restore them
// when the axes are shown again.
void MetaGrid::removeHeaders()
{
    if (MetaGrid* x = xHeaderGrid())
    {
        x->selectionChanged.disconnectReceiver(static_cast<ulvo::gui::wx::ScrolledWindowPanel*>(this));
        m_xBreadth = static_cast<int>(x->rowAxis()->itemSize(0));
    }
    if (MetaGrid* y = yHeaderGrid())
    {
        y->selectionChanged.disconnectReceiver(static_cast<ulvo::gui::wx::ScrolledWindowPanel*>(this));
        m_yBreadth = static_cast<int>(y->columnAxis()->itemSize(0));
    }
    // Noted before the resets, after which it could no longer be told which headers were
    // installed.
    const bool hadColumns = m_xHeader.valid();
    const bool hadRows = m_yHeader.valid();
    m_xHeader.reset();
    m_yHeader.reset();
    if (hadColumns)
        setColumnHeader(ulvo::GuardedPtr<ulvo::gui::wx::GridHeader>());
    if (hadRows)
        setRowHeader(ulvo::GuardedPtr<ulvo::gui::wx::GridHeader>());
}

void MetaGrid::sizeHeaders()
{
    AxisHeaderWindow* x = xHeaderWindow();
    AxisHeaderWindow* y = yHeaderWindow();
    const int rows = m_proxy.rowCount();
    const int columns = m_proxy.columnCount();
    // An empty axis has no average item to size a header by.
    if (!m_headerSizing || (!x && !y) || rows <= 0 || columns <= 0)
        return;
    // Measured without the scroll bars, which come and go as the headers take room.
    const wxSize client = GetSize() - GetWindowBorderSize();
    m_headersSizedFor = client;
    // With both headers, each is as broad as an average cell or an even share of the window,
    // whichever is larger. A lone header takes half the room its labels leave: height 400 with
    // labels of 40 gives 360 / 2 + 1 = 181.
    if (x && y)
    {
        const int rowHeight = rowAxis()->totalSize() / rows;
        const int columnWidth = columnAxis()->totalSize() / columns;
        // The header counts as one more row. Height 400, labels 40 and 8 rows give 360 / 9 = 40;
        // with an average row of 30 the result is 41. With 100 rows of 20 the share is only 3, so
        // the average wins and gives 21.
        x->grid().setRowHeight(
            0, static_cast<float>(std::max((client.y - x->labelClientHeight()) / (rows + 1), rowHeight) + 1));
        y->grid().setColWidth(
            0, static_cast<float>(std::max((client.x - y->labelClientWidth()) / (columns + 1), columnWidth) +
                                  1));
    }
    else if (x)
        x->grid().setRowHeight(0, static_cast<float>((client.y - x->labelClientHeight()) / 2 + 1));
    else
        y->grid().setColWidth(0, static_cast<float>((client.x - y->labelClientWidth()) / 2 + 1));
    layoutHeaders();
}

// Headers with nothing selected are left alone, which spares them a needless change.
void MetaGrid::clearHeaderSelections()
{
    for (MetaGrid* header : {xHeaderGrid(), yHeaderGrid()})
        if (header && !header->selection().isEmpty())
            header->clearAllSelections();
}

void MetaGrid::onHeaderSelection(MetaGrid& header)
{
    // The open edit is committed first, while the cells it was begun on are still selected.
    closeEditor(ulvo::CloseEditorAction::Commit);
    // From here on only the calling header keeps its selection: the cells are cleared, then the
    // other header.
    if (!selection().isEmpty())
        setSelection(ulvo::ModelSelection());
    for (MetaGrid* other : {xHeaderGrid(), yHeaderGrid()})
        if (other && other != &header && !other->selection().isEmpty())
            other->clearAllSelections();
}
