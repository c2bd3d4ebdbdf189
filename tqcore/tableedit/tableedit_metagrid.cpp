/*
 * Shows a meta model as a coloured, editable grid with optional header grids for its axes. The
 * grid framework sees the model through m_proxy, which applies the orientation, while
 * m_metaSelection holds the weighted selection in the model's own coordinates, so cells are mapped
 * through the proxy in both directions. Framework selections enter by setSelection; keyboard
 * commands mostly change m_metaSelection first and then push it out with syncSelectionFromModel,
 * and the flags m_syncing and m_handingOver stop the echo. Repaints and font fitting are flagged
 * on request and carried out later, from the animation tick or the GUI queue.
 */
#include "tableedit_metagrid.h"

#include "tableedit_axisheader.h"
#include "tableedit_cellcolours.h"
#include "tableedit_celledit.h"
#include "tableedit_metamodelview.h"

#include "table_clipboard.h"
#include "table_mathlutmeta.h"
#include "table_setvaluepopupwindow.h"
#include "table_setvaluetarget.h"

#include "settings_usersettings.h"

#include "ulvo_animtimer.h"
#include "ulvo_archive.h"
#include "ulvo_gridaxis.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_guiqueue.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include <algorithm>

// Tries sizes upwards from the minimum until the text no longer fits, then steps back by one. With
// a minimum of 6 and a text that fits at 11 but is too wide at 12, the loop leaves with 12 and 11
// is returned. If even the minimum does not fit, the loop is skipped and the minimum is returned
// all the same.
int fittingFontSize(int minimum, int maximum, int cellWidth, int cellHeight,
                    const std::function<wxSize(int pointSize)>& measure)
{
    int size = minimum;
    wxSize extent = measure(size);
    while (extent.x < cellWidth && extent.y < cellHeight)
    {
        ++size;
        // A maximum of 0 or less sets no limit.
        if (maximum > 0)
            size = std::min(size, maximum);
        extent = measure(size);
        // The test against 50 ends the search for a short text in a huge cell: size 51 leaves the
        // loop and 50 is returned.
        if (size > 50 || size == maximum || extent.x >= cellWidth)
            break;
    }
    return std::max(size - 1, minimum);
}

namespace
{

constexpr int kHorizontalMargin = 5;
constexpr int kVerticalMargin = 2;

ulvo::gui::GridAxisFixed* stretchingAxis(float size)
{
    auto* axis = new ulvo::gui::GridAxisFixed();
    axis->setSize(size);
    return axis;
}

} // namespace

// The framework is given the proxy before there is a model, so the grid can be built empty and get
// its model later through setModel. Updates stay locked until the signals and observers are in
// place.
MetaGrid::MetaGrid(wxWindow* parent, int style)
    : AbstractModelGrid(parent, stretchingAxis(60.0f), stretchingAxis(22.0f),
                        wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL | wxWANTS_CHARS)
{
    lockUpdates(true);
    m_keyboard.delegate = this;
    m_fontSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    m_selectionOpacity = UserSettings::instance().gridSelectionOpacity;
    m_cellGradient.parse(L"Preferences/LutGrid");
    m_axisGradient.parse(L"Preferences/LutGridAxis");
    auto* self = static_cast<ulvo::gui::wx::ScrolledWindowPanel*>(this);
    m_autoSizeSignal.connect(self,
                             [this]
                             {
                                 // Cleared before the fit, so that a request raised while fitting
                                 // is queued again instead of being dropped.
                                 m_autoSizePending = false;
                                 autoSizeFont();
                             });
    m_headerLayoutSignal.connect(self, [this] { layoutHeaders(); });
    setGridLineWidth(1);
    // Blocks by shift-click and drag, as by Shift+arrows.
    setSelectionMode(4);
    setDefaultAlignment(1);
    centreTextVertically();
    setLineColour(ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridLine")));
    setBackground(ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridLine")));
    // The qualified name reaches the framework's setModel, which takes the proxy; the one in this
    // class takes the meta model behind it.
    AbstractModelGrid::setModel(&m_proxy);
    setEditorFactory(&m_editorFactory);
    // A click elsewhere keeps what was typed.
    m_closeEditorOnFocusLoss = true;
    m_focusLossAction = ulvo::CloseEditorAction::Commit;
    // No model is bound yet, so this stores the flags and sets how the axes stretch; headers have
    // to wait for setOrientation.
    setStyle(style);
    ulvo::gui::wx::AnimTimer::instance().tick.connect(self, [this] { onTick(); });
    m_cellGradient.addObserver(this);
    m_cellBackgroundWatch.addObserver(this);
    ulvo::gui::wx::SettingsChangedEvent::broadcast().connect(self, [this] { onSettingsChanged(); });
    lockUpdates(false);
}

MetaGrid::~MetaGrid()
{
    // The header windows go while this grid is whole.
    removeHeaders();
    m_cellGradient.removeObserver(this);
    m_cellBackgroundWatch.removeObserver(this);
    m_keyboard.delegate = nullptr;
    // m_proxy is a member and is destroyed before the base class, so the base has to let go of it
    // here.
    AbstractModelGrid::setModel(nullptr);
}

// Resizes the selection to the model's own columns and rows, not the swapped ones, before anything
// is rebound. setOrientation then runs even with an unchanged orientation, because it is what
// binds the proxy and builds or removes the headers, also for a null model.
void MetaGrid::setModel(IMetaModel* model)
{
    m_model = model;
    if (model)
        m_metaSelection.resize(static_cast<unsigned>(model->columnCount()),
                               static_cast<unsigned>(model->rowCount()));
    setOrientation(m_orientation);
    m_proxy.updateColourRange();
    scheduleAutoSize();
}

void MetaGrid::setOrientation(int flags)
{
    m_orientation = flags;
    IMetaModel* model = m_model.get();
    if (!model)
    {
        removeHeaders();
        bindProxy();
        return;
    }
    // Thaws at the end only if this call did the freezing, so a caller that froze the grid keeps
    // it frozen.
    const bool frozen = IsFrozen();
    if (!frozen)
        Freeze();
    bindProxy();
    // Swapping exchanges the dimensions the two headers show. A model with one dimension has an x
    // header when unswapped (0 < 1) and a y header when swapped (1 - 1 = 0 < 1). The dimension
    // test comes before axis(), so axis() is not asked for a dimension the model lacks.
    const std::size_t xDimension = (flags & ModelOrientSwapped) ? 1 : 0;
    const std::size_t dimensions = model->dimensionCount();
    m_hasXAxis = xDimension < dimensions && model->axis(xDimension);
    m_hasYAxis = 1 - xDimension < dimensions && model->axis(1 - xDimension);
    updateHeaders();
    // A rebound header keeps the breadth of its previous axis, which need not fit this one.
    sizeHeaders();
    updateMinimumCellSize();
    layout();
    scheduleAutoSize();
    if (!frozen)
        Thaw();
}

void MetaGrid::bindProxy()
{
    IMetaModel* model = m_model.get();
    // Without a model the proxy is also put back to the plain orientation, whatever m_orientation
    // remembers for the next model.
    m_proxy.setSource(model, model ? m_orientation : 0);
    // The framework re-reads the proxy's shape from its reset.
    AbstractModelGrid::setModel(nullptr);
    AbstractModelGrid::setModel(&m_proxy);
    updateMinimumCellSize();
    layout();
    Refresh();
}

void MetaGrid::setStyle(int style)
{
    // The exclusive or keeps just the bits that differ between old and new style, so a change of
    // some other flag does not rebuild the headers.
    const bool axesChanged = ((m_style ^ style) & MetaGridStyleDisplayAxes) != 0;
    m_style = style;
    if (axesChanged && m_model.get())
        updateHeaders();
    const bool fit = (style & MetaGridStyleAutoSize) != 0;
    columnAxis()->setFitToLength(fit);
    rowAxis()->setFitToLength(fit);
    layout();
}

void MetaGrid::setCellGradient(const ulvo::gui::wx::SmartGradient& gradient)
{
    m_cellGradient = gradient;
    refreshAll();
}

void MetaGrid::setAxisGradient(const ulvo::gui::wx::SmartGradient& gradient)
{
    m_axisGradient = gradient;
}

void MetaGrid::setSelectionOpacity(double opacity)
{
    // The lower limit matters because cellColours and drawCell treat a weight times opacity of 0
    // as not selected: at opacity 0 the selection would vanish from view.
    m_selectionOpacity = std::clamp(opacity, 0.1, 1.0);
    refreshAll();
}

void MetaGrid::setFontSize(int size)
{
    // Under automatic sizing the value is only stored, and the next fit that measures overwrites
    // it.
    m_fontSize = size;
    if (m_autoFontSize)
        return;
    applyFontSize(size);
    updateMinimumCellSize();
    relayout();
}

void MetaGrid::setMinFontSize(int size)
{
    if (size == m_minFontSize)
        return;
    m_minFontSize = size;
    // Forgetting the fitted cell size defeats the early exit in autoSizeFont, which would
    // otherwise see the same sample and cell and ignore the new limit.
    m_fittedCell = wxSize();
    updateMinimumCellSize();
    relayout();
}

void MetaGrid::setMaxFontSize(int size)
{
    m_maxFontSize = size;
    m_fittedCell = wxSize();
    relayout();
}

void MetaGrid::setAutoFontSize(bool on)
{
    m_autoFontSize = on;
    if (!on)
    {
        // m_fontSize holds the last fitted size by now, so switching the fitting off keeps the
        // text as it was until a size is set.
        setFontSize(m_fontSize);
        return;
    }
    m_fittedCell = wxSize();
    updateMinimumCellSize();
    relayout();
}

void MetaGrid::setDecimalPlaces(int places)
{
    if (places == m_proxy.decimalPlacesOverride())
        return;
    // The proxy forgets its texts and announces the reset itself.
    m_proxy.setDecimalPlaces(places);
    updateMinimumCellSize();
    relayout();
}

void MetaGrid::relayout()
{
    layout();
    sizeHeaders();
    ulvo::gui::wx::GuiThreadQueue::post(m_headerLayoutSignal);
    scheduleAutoSize();
}

// Marks the grid for repainting; onTick turns the mark into one viewport refresh, however many
// calls came since the last tick. While a mouse button is held with the focus here, the
// framework's own refresh runs at once as well.
void MetaGrid::refreshAll()
{
    m_repaintPending = true;
    m_fullRepaint = true;
    // Asking for the mouse is a round trip to the display: only while the focus is here.
    if (m_focusInside && wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
        AbstractModelGrid::refreshAll();
}

void MetaGrid::onViewportPaint()
{
    // Both flags are cleared before painting, so a request made during the paint survives for the
    // next tick. A paint that came for another reason also settles the requests waiting here.
    m_invalidatePending = false;
    m_repaintPending = false;
    AbstractModelGrid::onViewportPaint();
}

void MetaGrid::onTick()
{
    // Font fitting comes before the visibility test, so a hidden grid is fitted too. The queue may
    // have got here first; whichever runs first clears the flag.
    if (m_autoSizePending)
    {
        m_autoSizePending = false;
        autoSizeFont();
    }
    if (!IsShown())
        return;
    // This flag stays set until a paint arrives, so the refresh is asked for again on each tick
    // until then. Hidden grids return above and keep their flags for when they are shown.
    if (m_invalidatePending)
        refreshAll();
    if (m_repaintPending)
    {
        m_repaintPending = false;
        viewport()->Refresh(false);
    }
}

void MetaGrid::onSettingsChanged()
{
    m_invalidatePending = true;
    m_repaintPending = true;
    const double opacity = UserSettings::instance().gridSelectionOpacity;
    if (opacity != m_selectionOpacity)
    {
        m_selectionOpacity = opacity;
        refreshAll();
    }
    refreshAll();
}

void MetaGrid::gradientChanged(ulvo::gui::wx::IGradientSource*)
{
    // The values are unchanged, but their colours are computed from the gradient, so all cells are
    // announced as changed.
    m_proxy.notifyAllChanged();
    refreshAll();
}

void MetaGrid::scheduleAutoSize()
{
    // One posted signal serves any number of requests until the fit has run.
    if (m_autoSizePending)
        return;
    m_autoSizePending = true;
    ulvo::gui::wx::GuiThreadQueue::post(m_autoSizeSignal);
}

bool MetaGrid::Show(bool show)
{
    for (AxisHeaderWindow* window : {xHeaderWindow(), yHeaderWindow()})
        if (window)
            window->Show(show);
    return AbstractModelGrid::Show(show);
}

// --- saved state ---

void MetaGrid::serialize(ulvo::Archive& archive)
{
    int style = m_style;
    if (serializeStyleFlags(archive, L"style", style) && archive.isLoading())
        setStyle(style);
    int orientation = m_orientation;
    serializeOrientFlags(archive, L"orient", orientation);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"model");
    }
    if (archive.isLoading())
    {
        // Binding comes before the axis children are read, because serializeAxis loads into the
        // header windows that this creates.
        setOrientation(orientation);
        setModel(m_model.get());
    }
    serializeAxis(archive, L"yaxis", false);
    serializeAxis(archive, L"xaxis", true);
    scheduleAutoSize();
}

void MetaGrid::serializeAxis(ulvo::Archive& archive, const wchar_t* key, bool horizontal)
{
    // The x header's breadth is the height of its row 0, the y header's the width of its column 0.
    // Saving skips an axis without a header. Loading without a header keeps the size in m_xBreadth
    // or m_yBreadth instead of applying it.
    AxisHeaderWindow* window = horizontal ? xHeaderWindow() : yHeaderWindow();
    if (!archive.isLoading() && !window)
        return;
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(key))
        return;
    int& breadth = horizontal ? m_xBreadth : m_yBreadth;
    int size = -1;
    if (window)
        size = static_cast<int>(horizontal ? window->grid().rowAxis()->itemSize(0)
                                           : window->grid().columnAxis()->itemSize(0));
    if (archive.namedValue(L"size", size) && archive.isLoading())
    {
        if (window && size >= 0)
        {
            if (horizontal)
                window->grid().setRowHeight(0, static_cast<float>(size));
            else
                window->grid().setColWidth(0, static_cast<float>(size));
        }
        else
            breadth = size;
    }
    if (window)
        archive.serializeObjectChild(L"grid", *window);
}

// --- selection ---

void MetaGrid::setSelection(const ulvo::ModelSelection& selection)
{
    // The base stores the selection first; the lines below read it back with this->selection(), so
    // m_metaSelection follows what the framework holds and not the argument.
    AbstractModelGrid::setSelection(selection);
    // During a sync m_metaSelection is the source. Going on would recompute its weights from the
    // plain cells and lose the ones it had.
    if (m_syncing || !m_model.get())
        return;
    m_metaSelection.setCells(m_proxy.mapSelectionToSource(this->selection()));
    m_metaSelection.recomputeWeights();
    m_metaSelection.setCursor(m_proxy.mapToSource(this->selection().current()));
    refreshAll();
    notifyOwningView();
    // An empty selection leaves the headers alone, so this grid can be emptied without taking away
    // cells selected in a header.
    if (!this->selection().isEmpty())
        clearHeaderSelections();
}

// The opposite direction to setSelection: m_metaSelection has already changed and the framework's
// selection is made to match it. Call it after each direct change to m_metaSelection, or the grid
// goes on showing the old cells.
void MetaGrid::syncSelectionFromModel()
{
    if (!m_model.get())
        return;
    m_syncing = true;
    AbstractModelGrid::setSelection(m_proxy.mapSelectionFromSource(m_metaSelection.cells()));
    m_syncing = false;
    refreshAll();
    notifyOwningView();
    const ulvo::ModelIndex cursor = m_proxy.mapFromSource(m_metaSelection.cursor());
    if (cursor.isValid())
        scrollToIndex(cursor);
    if (!selection().isEmpty())
        clearHeaderSelections();
}

void MetaGrid::notifyOwningView()
{
    // A propagation that comes back to this grid, here or in adoptSelection, ends at once instead
    // of going round again.
    if (m_handingOver || !m_owningView)
        return;
    m_handingOver = true;
    m_owningView->propagateSelection();
    m_handingOver = false;
}

// Takes over another view's selection with its weights as they are, without recomputing them. The
// owning view is not notified, so the change does not travel back to where it came from.
void MetaGrid::adoptSelection(const MetaSelection& other)
{
    if (m_handingOver || !m_model.get())
        return;
    m_handingOver = true;
    m_syncing = true;
    AbstractModelGrid::setSelection(m_proxy.mapSelectionFromSource(other.cells()));
    m_syncing = false;
    m_metaSelection = other;
    m_handingOver = false;
    refreshAll();
    if (!selection().isEmpty())
        clearHeaderSelections();
}

// Returns true when the selection moved inside the grid or crossed into a neighbouring one. False
// can still mean a changed selection, since the first move on an empty selection places it and
// returns false.
bool MetaGrid::moveCurrent(int dx, int dy)
{
    const int columns = columnCount();
    const int rows = rowCount();
    if (columns <= 0 || rows <= 0)
        return false;
    if (selection().isEmpty())
    {
        // Enters from the side opposite to the move. With 5 columns, dx = -1 gives 5, clamped to
        // column 4, the last; dx = 1 gives -5, clamped to column 0.
        const int column = std::clamp(-dx * columns, 0, columns - 1);
        const int row = std::clamp(-dy * rows, 0, rows - 1);
        setSelection(ulvo::ModelSelection(m_proxy.index(row, column)));
        return false;
    }
    if (m_proxy.moveSelection(m_metaSelection, dx, dy))
    {
        syncSelectionFromModel();
        return true;
    }
    // A block stops at the border; a single cell may go on into a header or the linked grid.
    return selectedCellCount() == 1 && leaveGrid(dx, dy);
}

// Needs a selection of exactly one cell, as moveCurrent checks. Up goes to the x header and left
// to the y header, at the same column or row. A grid one row high leads down into its linked grid
// and one a column wide leads right: from column 3 of such a row, down lands in row 0, column 3.
bool MetaGrid::leaveGrid(int dx, int dy)
{
    const ulvo::ModelIndex cell = m_proxy.mapFromSource(m_metaSelection.cells().first());
    MetaGrid* target = nullptr;
    ulvo::ModelIndex entry;
    MetaGrid* x = xHeaderGrid();
    MetaGrid* y = yHeaderGrid();
    if (dy < 0 && x)
    {
        target = x;
        entry = x->proxy()->index(0, cell.column());
    }
    else if (dx < 0 && y)
    {
        target = y;
        entry = y->proxy()->index(cell.row(), 0);
    }
    else if (m_linkedGrid && dy > 0 && rowCount() == 1)
    {
        target = m_linkedGrid;
        entry = m_linkedGrid->proxy()->index(0, cell.column());
    }
    else if (m_linkedGrid && dx > 0 && columnCount() == 1)
    {
        target = m_linkedGrid;
        entry = m_linkedGrid->proxy()->index(cell.row(), 0);
    }
    // An entry outside the target, as when the target is shorter, leaves selection and focus where
    // they are.
    if (!target || !entry.isValid())
        return false;
    target->setSelection(ulvo::ModelSelection(entry));
    target->SetFocus();
    return true;
}

void MetaGrid::extendSelection(int dx, int dy)
{
    if (rowCount() == 1 || columnCount() == 1)
    {
        // In a grid one cell thick, either pair of arrows should work along its length, so the
        // missing component is filled in with the opposite sign. Right (1, 0) becomes (1, -1) and
        // Down (0, 1) becomes (-1, 1), so Right extends a single column upwards.
        if (dx != 0)
            dy = -dx;
        else
            dx = -dy;
    }
    if (m_proxy.moveCurrent(m_metaSelection, dx, dy))
        syncSelectionFromModel();
}

void MetaGrid::clearWeights()
{
    m_metaSelection.collapseToCurrent();
    syncSelectionFromModel();
}

bool MetaGrid::selectEdge(int dx, int dy)
{
    // In a single column the two directions trade places: (1, 0) becomes (0, 1), so a request for
    // the end of the row goes to the end of the column.
    if (rowCount() > 1 && columnCount() == 1)
        std::swap(dx, dy);
    const bool moved = m_proxy.selectEdge(m_metaSelection, dx, dy);
    if (moved)
        syncSelectionFromModel();
    return moved;
}

bool MetaGrid::extendToEdge(int dx, int dy)
{
    if (rowCount() > 1 && columnCount() == 1)
        std::swap(dx, dy);
    const bool moved = m_proxy.extendToEdge(m_metaSelection, dx, dy);
    if (moved)
        syncSelectionFromModel();
    return moved;
}

namespace
{

// The grid cell the row or column commands start from.
ulvo::ModelIndex startingCell(const MetaModelProxy& proxy, const MetaSelection& state,
                              const ulvo::ModelSelection& grid)
{
    // The cursor is kept in model coordinates and may map to no grid cell; then the first selected
    // cell serves, and after that the top left one.
    const ulvo::ModelIndex cursor = proxy.mapFromSource(state.cursor());
    if (cursor.isValid())
        return cursor;
    if (!grid.isEmpty())
        return grid.first();
    return proxy.index(0, 0);
}

} // namespace

void MetaGrid::selectRows()
{
    if (rowCount() <= 0 || columnCount() <= 0)
        return;
    // Both are taken before setSelection below, which moves the cursor to the new selection's
    // current cell.
    const ulvo::ModelIndex cursor = m_metaSelection.cursor();
    const ulvo::ModelIndex start = startingCell(m_proxy, m_metaSelection, selection());
    setSelection(
        ulvo::ModelSelection(m_proxy.index(start.row(), 0), m_proxy.index(start.row(), columnCount() - 1)));
    // Puts the cursor back, so that selectColumns after selectRows still starts from the column
    // the user was in.
    if (cursor.isValid())
        m_metaSelection.setCursor(cursor);
}

void MetaGrid::selectColumns()
{
    if (rowCount() <= 0 || columnCount() <= 0)
        return;
    const ulvo::ModelIndex cursor = m_metaSelection.cursor();
    const ulvo::ModelIndex start = startingCell(m_proxy, m_metaSelection, selection());
    setSelection(ulvo::ModelSelection(m_proxy.index(0, start.column()),
                                      m_proxy.index(rowCount() - 1, start.column())));
    if (cursor.isValid())
        m_metaSelection.setCursor(cursor);
}

void MetaGrid::selectAll()
{
    if (rowCount() <= 0 || columnCount() <= 0)
        return;
    setSelection(ulvo::ModelSelection(m_proxy.index(0, 0), m_proxy.index(rowCount() - 1, columnCount() - 1)));
}

void MetaGrid::clearAllSelections()
{
    // What is being typed is written before the selection goes away. The headers are cleared
    // explicitly below, because setSelection leaves them alone for an empty selection.
    closeEditor(ulvo::CloseEditorAction::Commit);
    setSelection(ulvo::ModelSelection());
    clearHeaderSelections();
}

void MetaGrid::interpolateSelection()
{
    if (selection().isEmpty())
    {
        // Header grids have no headers of their own: each interpolates its own selection.
        for (MetaGrid* header : {xHeaderGrid(), yHeaderGrid()})
            if (header)
                header->interpolateSelection();
        return;
    }
    // The leading :: picks the free function; without it the name would find this method.
    if (IMetaModel* model = m_model.get())
        ::interpolateSelection(*model, m_metaSelection.cells());
}

// Gives 0 for no cells and the area of the box for a single range: 2 rows by 3 columns give 6.
// Several ranges give 2, which just means more than one, so callers should compare with 0 and 1
// and not use the result as a count.
int MetaGrid::selectedCellCount() const
{
    int minRow = 0;
    int maxRow = 0;
    int minColumn = 0;
    int maxColumn = 0;
    const ulvo::ModelSelection& cells = m_metaSelection.cells();
    if (cells.isEmpty())
        return 0;
    if (cells.count() > 1)
        return 2;
    selectionBox(cells, static_cast<int>(m_metaSelection.rows()), static_cast<int>(m_metaSelection.columns()),
                 minRow, maxRow, minColumn, maxColumn);
    return (maxRow - minRow + 1) * (maxColumn - minColumn + 1);
}

// --- colours ---

void MetaGrid::cellColours(ulvo::gui::wx::GridCellRenderInfo& info, wxColour* background, wxColour* text)
{
    if (!m_model.get())
    {
        AbstractModelGrid::cellColours(info, background, text);
        return;
    }
    const UserSettings& settings = UserSettings::instance();
    const ulvo::ModelIndex cell = m_proxy.index(info.row, info.column);
    wxColour base;
    if (!coloursByValue(m_colourModeOverride, settings.gridColourMode))
        base = ulvo::gui::wx::toWxColour(
            ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridBackground")).colour());
    else
    {
        double lo = 0.0;
        double hi = 0.0;
        // The range comes from the proxy's whole colour range, so a cell's colour depends on the
        // other values and not on its own alone.
        m_proxy.colourRange().range(lo, hi);
        const double value = ryn::metaValueToDouble(m_proxy.realValue(cell, nullptr));
        base =
            ulvo::gui::wx::toWxColour(m_cellGradient.gradient().colourAt(colourRangePosition(value, lo, hi)));
    }
    const ulvo::ModelIndex source = m_proxy.mapToSource(cell);
    // Weights are stored by model cell, hence the mapping above. A weight of 0.5 at opacity 0.6
    // gives a blend of 0.3 towards the highlight colours; 0 leaves the cell as it is.
    const double c = m_metaSelection.weight(source.row(), source.column()) * m_selectionOpacity;
    const wxColour windowText = ulvo::gui::wx::SystemColour(wxSYS_COLOUR_WINDOWTEXT);
    wxColour back = base;
    wxColour fore = windowText;
    if (c != 0.0)
    {
        back = blendColour(base, ulvo::gui::wx::SystemColour(wxSYS_COLOUR_HIGHLIGHT), c);
        fore = blendColour(windowText, ulvo::gui::wx::SystemColour(wxSYS_COLOUR_HIGHLIGHTTEXT), c);
        if (!IsEnabled())
        {
            // The grid framework's tinted inactive selection.
            back = blendColour(back, ulvo::gui::wx::toWxColour(m_disabledSelectionColour.colour()), 0.5);
            fore = blendColour(fore, ulvo::gui::wx::toWxColour(m_disabledSelectionTextColour.colour()), 0.5);
        }
    }
    // Comes last because it judges the finished background, selection tint included, and replaces
    // the blended text colour. A disabled grid keeps its tinted text.
    if (autoTextContrastOn(m_textContrastOverride, settings.autoTextContrast) && IsEnabled())
        fore = contrastTextColour(back);
    // Either pointer may be null when the caller wants one colour.
    if (background)
        *background = back;
    if (text)
        *text = fore;
}

void MetaGrid::drawCell(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell)
{
    AbstractModelGrid::drawCell(info, dc, cell);
    if (!m_model.get())
        return;
    const ulvo::ModelIndex source = m_proxy.mapToSource(m_proxy.index(info.row, info.column));
    // The same product as in cellColours, so a cell gets its outline exactly when it gets its
    // tint. The outline is drawn after the base has painted, with an empty brush, so the text
    // stays visible.
    if (m_metaSelection.weight(source.row(), source.column()) * m_selectionOpacity == 0.0)
        return;
    dc.SetPen(*wxYELLOW_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(cell);
}

// --- keyboard ---

void MetaGrid::onKeyDown(wxKeyEvent& event)
{
    if (!m_model.get())
    {
        event.Skip();
        return;
    }
    // Other modifier bits are masked out, so they cannot keep a shortcut from matching.
    const int modifiers =
        event.GetModifiers() & (KbdController::kAlt | KbdController::kCtrl | KbdController::kShift);
    const int unicode = static_cast<int>(event.GetUnicodeKey());
    // The controller has first call on the key and ends in the on... methods below; the framework
    // gets just the keys it does not take.
    if (!m_keyboard.dispatch(event.GetKeyCode(), modifiers, unicode == WXK_NONE ? 0 : unicode))
        AbstractModelGrid::onKeyDown(event);
}

bool MetaGrid::onExtend(int dx, int dy, bool)
{
    extendSelection(dx, dy);
    return true;
}

bool MetaGrid::onMoveCurrent(int dx, int dy, bool)
{
    // Moves the selected block as a whole, where onArrow first collapses it to the current cell.
    moveCurrent(dx, dy);
    return true;
}

bool MetaGrid::onArrow(int dx, int dy, bool)
{
    m_metaSelection.collapseToCurrent();
    // A successful move has already updated the framework's selection. At a border nothing moved,
    // yet the collapse still has to be shown, hence the sync.
    if (!moveCurrent(dx, dy))
        syncSelectionFromModel();
    return true;
}

bool MetaGrid::onMoveValues(int dx, int dy, bool)
{
    moveValues(dx, dy);
    return true;
}

void MetaGrid::moveValues(int dx, int dy)
{
    IMetaModel* model = m_model.get();
    if (model && !m_metaSelection.cells().isEmpty())
    {
        // The values are read before the move, because moveCurrent changes the selection they are
        // read through. They are then written at the new place.
        const MetaClipboardData snapshot(*model, m_metaSelection);
        moveCurrent(dx, dy);
        snapshot.pasteInto(*model, m_metaSelection);
    }
    refreshAll();
}

bool MetaGrid::onExtendToEdge(int dx, int dy, bool)
{
    extendToEdge(dx, dy);
    return true;
}

bool MetaGrid::onJumpToEdge(int dx, int dy, bool)
{
    selectEdge(dx, dy);
    return true;
}

bool MetaGrid::onIncrement(int sign, int size, bool real)
{
    if (IMetaModel* model = m_model.get())
        applyIncrement(*model, m_metaSelection, m_keyboard, sign, size, real);
    // Paints pending areas now, without waiting for the event loop.
    Update();
    return true;
}

bool MetaGrid::onClear()
{
    setSelection(ulvo::ModelSelection());
    return true;
}

// One cell gets an editor inside the grid, several get a popup that sets them together. Returns
// false when the model cannot be edited; with nothing selected it returns true without opening
// anything.
bool MetaGrid::onBeginEdit(const ulvo::String& text, wxWindow*& editor)
{
    IMetaModel* model = m_model.get();
    if (!model || !model->isEditable())
        return false;
    const int cells = selectedCellCount();
    if (cells == 0)
        return true;
    if (cells == 1)
    {
        const ulvo::ModelIndex cell = m_proxy.mapFromSource(m_metaSelection.cells().first());
        CellEdit* edit = createCellEditor(viewport(), cell, text, false);
        // this-> is needed because the parameter hides the editor() method. An editor that the
        // framework did not take over is destroyed here.
        if (openEditor(edit, cell.row(), cell.column(), true) && this->editor() == edit)
        {
            edit->edit().SetFocus();
            editor = edit;
        }
        else
            edit->Destroy();
        return true;
    }
    // Null for a model without this interface; the popup is given the result either way.
    auto* target = dynamic_cast<tqcore::ISetValueTarget<MetaSelection>*>(model);
    auto* popup =
        new tqcore::SetValuePopupWindow(this, this, ulvo::GuardedPtr<ulvo::GuardedObject>(model), target,
                                        m_metaSelection, text, ulvo::translate(L"Set site value(s)"));
    popup->popup();
    popup->CentreOnParent(wxBOTH);
    editor = popup;
    return true;
}

// The text shown and the committed text can differ: typing 7 on a cell of 12.5 opens the editor
// with 7, while 12.5 is recorded as the committed text. The cell is a grid cell and is mapped to
// the model here, so callers must not map it themselves.
CellEdit* MetaGrid::createCellEditor(wxWindow* parent, const ulvo::ModelIndex& cell, const ulvo::String& text,
                                     bool selectAll)
{
    const ulvo::ModelIndex source = m_proxy.mapToSource(cell);
    IMetaModel* model = m_model.get();
    const ulvo::String current = model ? model->text(source, 5) : ulvo::String();
    long style = wxBORDER_NONE | wxTE_PROCESS_ENTER;
    if (defaultAlignment() == 1)
        style |= wxTE_CENTRE;
    auto* edit = new CellEdit(parent, text, style);
    ulvo::gui::wx::TextEdit& entry = edit->edit();
    entry.setCommittedText(current);
    edit->setWriter(SetItemTextClosure(model, source));
    entry.editCancelled.connect(edit, [this] { editorChanged(true); });
    // When the editor opens on the existing value, selecting it lets typing replace it. When it
    // opens on a typed character, the caret goes to the end, so that 4 followed by 2 gives 42.
    if (selectAll)
        entry.SelectAll();
    else
    {
        entry.SetFocus();
        entry.SetInsertionPointEnd();
    }
    // Closing with writing transfers the text first.
    entry.enterPressed.connect(edit, [this](const ulvo::String&) { editorChanged(false); });
    return edit;
}

// The framework's own way to an editor, starting from the cell's present text; null means the cell
// is not edited. The index is mapped just to read that text, as createCellEditor maps it again
// itself.
wxWindow* MetaGrid::EditorFactory::createEditor(wxWindow* parent, ulvo::Model&, const ulvo::ModelIndex& index,
                                                const ulvo::gui::wx::ModelEditorStyle&,
                                                ulvo::ModelEditorHost*)
{
    IMetaModel* model = m_grid.metaModel();
    if (!model || !model->isEditable())
        return nullptr;
    const ulvo::String current = model->text(m_grid.proxy()->mapToSource(index), 5);
    return m_grid.createCellEditor(parent, index, current, true);
}

bool MetaGrid::onKey(int, int, bool)
{
    // Without an open editor the key is reported as unused.
    if (!editor())
        return false;
    closeEditor(ulvo::CloseEditorAction::Cancel);
    return true;
}

void MetaGrid::editorChanged(bool cancelled)
{
    if (editor())
        closeEditor(cancelled ? ulvo::CloseEditorAction::Cancel : ulvo::CloseEditorAction::Commit);
    // After the editor has gone: GTK drops the focus of a window that loses its focused child.
    CallAfter([this] { SetFocus(); });
}

bool MetaGrid::onNavigate(wxNavigationKeyEvent& event)
{
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

wxWindow* MetaGrid::window(wxPoint* position)
{
    // With nothing selected, the caller's position is left as it was.
    if (position && !selection().isEmpty())
    {
        const ulvo::ModelIndex first = selection().first();
        *position = cellRect(first.row(), first.column()).GetTopLeft();
    }
    return this;
}

// --- font and size ---

wxSize MetaGrid::measure(wxDC& dc, const ulvo::String& text, int pointSize) const
{
    // The margins count on both sides: a text of 30 by 14 pixels needs a cell of 40 by 18.
    wxFont font = GetFont();
    font.SetPointSize(pointSize);
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    return {extent.x + 2 * kHorizontalMargin, extent.y + 2 * kVerticalMargin};
}

void MetaGrid::applyFontSize(int size)
{
    wxFont font = GetFont();
    if (font.GetPointSize() == size)
        return;
    font.SetPointSize(size);
    SetFont(font);
    // An open editor is a window with a font of its own and has to follow the cells.
    if (auto* edit = dynamic_cast<CellEdit*>(editor()))
        edit->SetFont(font);
    refreshAll();
}

void MetaGrid::autoSizeFont()
{
    if (!m_autoFontSize || !m_model.get() || !m_proxy.source() || rowCount() <= 0 || columnCount() <= 0)
        return;
    ulvo::String sample;
    m_proxy.sampleText(sample);
    // Cell (0, 0) stands for all cells here, and the proxy's sample for all texts.
    const wxRect cell = cellRect(0, 0);
    // Measuring is the costly part: nothing changed, nothing to measure.
    if (sample == m_fittedSample && cell.GetSize() == m_fittedCell)
        return;
    m_fittedSample = sample;
    m_fittedCell = cell.GetSize();
    // The fallback comes after the sample is remembered, so the comparison above goes on using the
    // proxy's own empty sample.
    if (sample.empty())
        sample = cellText(0, 0);
    if (sample.empty())
        return;
    wxClientDC dc(this);
    m_fontSize = fittingFontSize(m_minFontSize, m_maxFontSize, cell.width, cell.height,
                                 [&](int size) { return measure(dc, sample, size); });
    applyFontSize(m_fontSize);
    // Breakpoint texts never outgrow the cell texts.
    for (MetaGrid* header : {xHeaderGrid(), yHeaderGrid()})
        if (header)
            header->setMaxFontSize(m_fontSize);
}

void MetaGrid::updateMinimumCellSize()
{
    if (!m_proxy.source())
        return;
    wxClientDC dc(this);
    // With automatic sizing the cells may shrink until the smallest font just fits; otherwise the
    // fixed size sets the limit.
    const int pointSize = m_autoFontSize ? m_minFontSize : m_fontSize;
    // The text 888 is a floor, so that a table of one-digit values still gets usable cells. The
    // texts of the largest and smallest value can only widen it.
    wxSize largest = measure(dc, L"888", pointSize);
    for (const ulvo::String& text :
         {m_proxy.valueToText(m_proxy.maximum()), m_proxy.valueToText(m_proxy.minimum())})
    {
        const wxSize extent = measure(dc, text, pointSize);
        largest.x = std::max(largest.x, extent.x);
        largest.y = std::max(largest.y, extent.y);
    }
    // The extra pixel per cell is the grid line: 10 columns with a widest text of 40 need 410.
    columnAxis()->setMinimumLength(columnCount() * (largest.x + 1));
    rowAxis()->setMinimumLength(rowCount() * (largest.y + 1));
}

void MetaGrid::onSize(wxSizeEvent& event)
{
    AbstractModelGrid::onSize(event);
    // The toolkit repeats allocations of an unchanged size while the headers settle; sizing them
    // again each time need not settle, as the rounded sizes can alternate.
    if (GetSize() - GetWindowBorderSize() != m_headersSizedFor)
        sizeHeaders();
    // Posted and not called directly, so the headers are placed after this size event has been
    // handled.
    ulvo::gui::wx::GuiThreadQueue::post(m_headerLayoutSignal);
    scheduleAutoSize();
}

wxSize MetaGrid::DoGetBestSize() const
{
    wxClientDC dc(const_cast<MetaGrid*>(this));
    // Works from a four-digit text at the present font size, not from the values, so the preferred
    // size does not change with the table's contents.
    const wxSize eight = measure(dc, L"8888", m_fontSize);
    wxSize best(columnCount() * (eight.x + 1), rowCount() * (eight.y + 1) + 4);
    if (const AxisHeaderWindow* rows = yHeaderWindow())
        best.x += rows->GetBestSize().x;
    else
        best.y += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
    if (const AxisHeaderWindow* columns = xHeaderWindow())
        best.y += columns->GetBestSize().y;
    return best;
}
