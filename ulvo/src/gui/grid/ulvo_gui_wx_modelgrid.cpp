/*
 * Binds a grid to a model: counts, texts, colours and states are read from the model, and its
 * signals drive layout, repainting and selection. The selection is held twice, as indexes of the
 * grid's model and of the root model; setSelection derives the second from the first,
 * setRootSelection the first from the second. Presses, drags and keys compute a new selection and
 * pass it to setSelection, which also closes or moves an open editor. Handlers may delete the
 * grid, so several methods check a guarded pointer after announcing. With m_deferUpdates set,
 * bursts of model signals end in one later update.
 */
#include "ulvo_gui_wx_modelgrid.h"

#include "ulvo_gridaxisauto.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_guiqueue.h"
#include "ulvo_logging.h"
#include "ulvo_modelgridselection.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

const ModelEditorStyle kReleaseStyle{-1, 0};

// Freezes a window for a scope unless it is on its way out.
class FreezeScope
{
public:
    // The window is tested once and the result kept, so a skipped Freeze is matched by a skipped
    // Thaw. A null window is accepted and makes the scope do nothing.
    explicit FreezeScope(wxWindow* window) : m_window(window && !window->IsBeingDeleted() ? window : nullptr)
    {
        if (m_window)
            m_window->Freeze();
    }
    ~FreezeScope()
    {
        if (m_window)
            m_window->Thaw();
    }
    FreezeScope(const FreezeScope&) = delete;
    FreezeScope& operator=(const FreezeScope&) = delete;

private:
    wxWindow* m_window;
};

bool isReturnKey(int key)
{
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

wxColour colourFromWord(std::uint32_t word)
{
    wxColour colour;
    // SetRGB takes the red byte lowest, so 0x0000FF is pure red and 0xFF0000 pure blue.
    colour.SetRGB(word);
    return colour;
}

} // namespace

AbstractModelGrid::AbstractModelGrid(wxWindow* parent, int style)
    : AbstractModelGrid(parent, nullptr, nullptr, style)
{
}

AbstractModelGrid::AbstractModelGrid(wxWindow* parent, GridAxis* columnAxis, GridAxis* rowAxis, int style)
    : AbstractGrid(parent, columnAxis, rowAxis, style)
{
    installEditorWindowDisposer();
    m_updateSignal.connect(static_cast<ScrolledWindowPanel*>(this), [this] { runDeferredUpdate(); });
}

AbstractModelGrid::~AbstractModelGrid() = default;

// Takes the grid off the old model completely before the new one is stored: signals first, then
// selection, then rows. Setting the model that is already bound changes nothing, so it can't serve
// to force a reload.
void AbstractModelGrid::setModel(Model* model)
{
    Model* bound = liveModel();
    if (model == bound)
        return;
    if (bound)
        disconnectModel(*bound);
    // Runs while m_model still names the old model, because setSelection ignores calls without a
    // live one. An open editor is committed and released against the model it was created for.
    clearSelection();
    m_model.reset();
    setRowCount(0);
    m_model = model;
    updateLayout();
    for (GridHeader* header : {columnHeader(), rowHeader()})
    {
        if (header)
            header->setGridModel(model);
    }
    if (model)
        connectModel(*model);
    layout();
    followModelColumns();
    // The hook comes last, when counts, headers and layout already follow the new model, so an
    // override may query the grid.
    modelChanged(model);
}

void AbstractModelGrid::connectModel(Model& model)
{
    // The cast picks the base that acts as the receiver. disconnectModel has to name the same one,
    // or the connections would not be found again.
    GuardedObject* self = static_cast<ScrolledWindowPanel*>(this);
    model.changedSignal().connect(self, [this](const ModelSelection& cells, const Model* origin)
                                  { onChanged(cells, origin); });
    model.rowsInsertedSignal().connect(self, [this](const ModelIndex& parent, int first, int last)
                                       { onRowsInserted(parent, first, last); });
    model.rowsRemovedSignal().connect(self, [this](const ModelIndex& parent, int first, int last)
                                      { onRowsRemoved(parent, first, last); });
    model.sourceModelChangedSignal().connect(self, [this](Model* changed, Model* newSource)
                                             { onSourceModelChanged(changed, newSource); });
    model.resetSignal().connect(self, [this] { onReset(); });
}

void AbstractModelGrid::disconnectModel(Model& model)
{
    const GuardedObject* self = static_cast<ScrolledWindowPanel*>(this);
    model.changedSignal().disconnectReceiver(self);
    model.rowsInsertedSignal().disconnectReceiver(self);
    model.rowsRemovedSignal().disconnectReceiver(self);
    model.sourceModelChangedSignal().disconnectReceiver(self);
    model.resetSignal().disconnectReceiver(self);
}

ModelIndex AbstractModelGrid::indexAtClientPoint(int x, int y)
{
    // Client points become content points by adding the scroll position: (10, 5) in a view
    // scrolled down by 200 is looked up at (10, 205).
    const wxPoint scroll = scrollPosition();
    return indexAtPoint(x + scroll.x, y + scroll.y);
}

// Takes the root selection as given and derives the grid's own from it, the reverse of
// setSelection. There is no test for an unchanged selection, so both announcements go out on every
// call that finds a model.
void AbstractModelGrid::setRootSelection(const ModelSelection& rootSelection)
{
    Model* model = liveModel();
    if (!model)
        return;
    closeEditor(CloseEditorAction::Commit);
    m_rootSelection = normalizedGridSelection(rootSelection, m_selectionUnit, *model->rootModel());
    // Invalidated before and after the assignment, so that the cells losing the selection are
    // repainted as well as those gaining it.
    invalidateCells(m_selection);
    m_selection = model->mapSelectionFromRoot(m_rootSelection);
    invalidateCells(m_selection);
    settleSelectionEnds();
    // Either handler may destroy the grid; after each announcement the guard is checked before a
    // member is touched.
    const GuardedPtr<ScrolledWindowPanel> self(this);
    selectionChanged(m_selection);
    if (!self)
        return;
    rootSelectionChanged(m_rootSelection);
    if (self)
        Refresh();
}

void AbstractModelGrid::setSelectionFromModel(Model* from, const ModelSelection& selection)
{
    if (Model* model = liveModel())
        setSelection(model->mapSelectionFromModel(from, selection));
}

void AbstractModelGrid::extendSelection(int dx, int dy)
{
    Model* model = liveModel();
    if (!model)
        return;
    const auto extended = extendedGridSelection(*model, m_selection, dx, dy);
    if (!extended)
        return;
    // The moved end is taken before setSelection runs its handlers. The view follows this end and
    // not the first selected cell, which may be far away in a long selection.
    const ModelIndex moved = extended->current();
    setSelection(*extended);
    scrollToIndex(moved);
}

void AbstractModelGrid::expandAll(bool) {}

void AbstractModelGrid::expandOrCollapse(const ModelIndex&, bool) {}

ModelSelection AbstractModelGrid::selectionForModel(Model* target)
{
    Model* model = liveModel();
    return model ? model->mapSelectionToModel(m_selection, target) : ModelSelection();
}

// Best changed while no editor is open: destroyEditorWindow hands the editor to the factory set at
// that moment, not to the one that created it.
void AbstractModelGrid::setEditorFactory(ModelEditorFactory* factory)
{
    m_editorFactory = factory;
}

void AbstractModelGrid::detachModel()
{
    // Comes before the headers and the model pointer are reset, since with a live model it commits
    // the editor and announces the empty selection.
    clearSelection();
    for (GridHeader* header : {columnHeader(), rowHeader()})
    {
        if (header)
            header->setGridModel(nullptr);
    }
    m_model.reset();
    setRowCount(0);
    refreshAll();
    modelChanged(nullptr);
}

void AbstractModelGrid::scrollToRootIndex(const ModelIndex& rootIndex)
{
    if (Model* model = liveModel())
        scrollToIndex(model->mapFromRoot(rootIndex));
}

void AbstractModelGrid::scrollToRootSelection(const ModelSelection& rootSelection)
{
    if (!rootSelection.isEmpty())
        scrollToRootIndex(rootSelection.first());
}

void AbstractModelGrid::indentedRect(wxRect& out, const wxRect& cell, const ModelIndex&)
{
    // No indent here. drawOverlay starts its drop marks at the left and top of this rectangle, so
    // an override that indents its content moves the marks too.
    out = cell;
}

bool AbstractModelGrid::isCheckable(const ModelIndex& index) const
{
    const Model* model = liveModel();
    if (!model)
        return false;
    const ItemFlags flags = model->flags(index);
    // A read-only check box still counts as a box for cellState and is drawn, but clicks and keys
    // leave it as it is.
    return (flags & ItemCheckable) != 0 && (flags & ItemCheckReadOnly) == 0;
}

void AbstractModelGrid::toggleCheck(const ModelIndex& index)
{
    if (!isCheckable(index))
        return;
    Model* model = liveModel();
    const bool checked = !model->data(index, RoleCheckState).toBool();
    // The model may refuse the value; checkToggled is called only after it has accepted it.
    if (model->setData(index, RoleCheckState, Variant(checked)))
        checkToggled(index, checked);
}

// The tests run from the strongest claim to the weakest: open editor, activation handler, check
// box, editing on Return. Apart from an open editor, each claim needs a live model and a
// selection.
bool AbstractModelGrid::takesReturn() const
{
    // An open editor's Return commits it, never the window's default button.
    if (editor())
        return true;
    const Model* model = liveModel();
    if (!model || m_selection.isEmpty())
        return false;
    // Return activates the selection; without one it is the window's.
    if (activated.hasConnections())
        return true;
    const ModelIndex& index = m_selection.first();
    if (m_toggleCheckOnKey && isCheckable(index))
        return true;
    return (editFlags() & kEditOnEnter) != 0 && m_editorFactory && (model->flags(index) & ItemEditable) != 0;
}

// Only stores the mark and asks for a repaint; drawOverlay does the drawing over the finished
// cells.
void AbstractModelGrid::setDropInsertIndicator(const ModelIndex& row, bool before)
{
    m_dropInsertIndex = row;
    m_dropInsertBefore = before;
    refreshAll();
}

void AbstractModelGrid::setDropTargetIndicator(const ModelIndex& item)
{
    m_dropTargetIndex = item;
    refreshAll();
}

void AbstractModelGrid::clearDropIndicators()
{
    m_dropInsertIndex = ModelIndex::invalid;
    m_dropTargetIndex = ModelIndex::invalid;
    refreshAll();
}

// Call after the model changed its structure. Entries that no longer exist are dropped through
// setSelection, which announces the rest. If none had to go, the same cells may still map to other
// root items, so the root selection is compared again.
void AbstractModelGrid::revalidateSelection()
{
    Model* model = liveModel();
    if (!model)
    {
        clearSelection();
        return;
    }
    ModelSelection kept(m_selection);
    if (removeInvalidGridEntries(kept, *model))
        setSelection(kept);
    else
        updateRootSelection();
}

void AbstractModelGrid::beginDrag(GridCellEvent& event)
{
    m_clickRow = -1;
    m_clickColumn = -1;
    // Without this the button release at the end of the drag would reach onViewportMouse and
    // shrink the selection to the pressed cell.
    m_pressedOnSelection = false;
    m_pressArmsDrag = false;
    handMouseOver();
    dragStarted(event);
}

// True tells the calling signal handler to do nothing more, because the posted update will cover
// it. A hundred insertions before the queue runs post one signal: the first sets m_updatePending
// and the others find it set.
bool AbstractModelGrid::deferUpdate()
{
    if (!m_deferUpdates)
        return false;
    if (!m_updatePending)
    {
        m_updatePending = true;
        GuiThreadQueue::post(m_updateSignal);
    }
    return true;
}

void AbstractModelGrid::runDeferredUpdate()
{
    // Reset before the work, so a model change that arrives during the update posts a new one
    // instead of being lost.
    m_updatePending = false;
    followModelColumns();
    revalidateSelection();
}

void AbstractModelGrid::onRowsInserted(const ModelIndex& parent, int first, int)
{
    if (deferUpdate())
        return;
    followModelRows(parent, first);
    updateRootSelection();
}

void AbstractModelGrid::onRowsRemoved(const ModelIndex& parent, int first, int)
{
    if (deferUpdate())
        return;
    followModelRows(parent, first);
    updateRootSelection();
}

// Only the rows from the first changed one to the bottom of the view are repainted: rows appended
// below the view cost nothing but the new scroll range.
void AbstractModelGrid::followModelRows(const ModelIndex& parent, int first)
{
    Model* model = liveModel();
    if (!model)
        return;
    columnAxis()->setCount(model->columnCount(ModelIndex::invalid));
    rowAxis()->setCount(model->rowCount(ModelIndex::invalid));
    updateVirtualSize();
    // An empty range to begin with, so that if no visible rows are reported even a change at row 0
    // ends at the test below.
    int firstVisible = 0;
    int lastVisible = -1;
    visibleRows(&firstVisible, &lastVisible);
    // With rows 0 to 19 in view, an insertion at row 25 stops here after the new scroll range,
    // while one at row 5 repaints rows 5 to 19.
    if (first > lastVisible)
        return;
    ModelSelection rows;
    // Column -1 stands for the whole row.
    rows.selectRange(model->index(std::max(first, firstVisible), -1, parent),
                     model->index(lastVisible, -1, parent));
    // Calls the base directly, past this class's override, which would also run
    // followSelectionAfterRepaint; the callers bring the root selection up to date themselves.
    AbstractGrid::refreshCells(rows);
}

void AbstractModelGrid::onChanged(const ModelSelection& cells, const Model*)
{
    if (deferUpdate())
        return;
    refreshCells(cells);
}

void AbstractModelGrid::onSourceModelChanged(Model*, Model*)
{
    onReset();
}

void AbstractModelGrid::onReset()
{
    if (deferUpdate())
        return;
    // The same two steps as in runDeferredUpdate, taken at once. The columns and counts must be
    // right before the selection is checked against them.
    followModelColumns();
    revalidateSelection();
}

// Brings the grid in line with a model whose columns may have changed. The header is given the
// model even if it already has it, so that it can read the columns anew. Rows are counted too, in
// the updateLayout at the end.
void AbstractModelGrid::followModelColumns()
{
    Model* model = liveModel();
    if (!model)
        return;
    columnAxis()->setCount(model->columnCount(ModelIndex::invalid));
    if (GridHeader* header = columnHeader())
        header->setGridModel(model);
    syncColumnHeader();
    syncRowHeader();
    layoutViewport();
    layoutHeaders();
    updateLayout();
}

String AbstractModelGrid::cellText(int row, int column) const
{
    const Model* model = liveModel();
    return model ? model->text(model->index(row, column, ModelIndex::invalid), RoleText) : String();
}

String AbstractModelGrid::cellToolTip(int row, int column) const
{
    const Model* model = liveModel();
    return model ? model->text(model->index(row, column, ModelIndex::invalid), RoleToolTip) : String();
}

// A negative column or row stands for the whole row or column, whatever the model answers for it.
int AbstractModelGrid::columnSpan(int row, int column) const
{
    if (column < 0)
        return AbstractGrid::columnSpan(row, column);
    const Model* model = liveModel();
    return model ? model->columnSpan(model->index(row, column, ModelIndex::invalid)) : 0;
}

int AbstractModelGrid::rowSpan(int row, int column) const
{
    if (row < 0)
        return AbstractGrid::rowSpan(row, column);
    const Model* model = liveModel();
    return model ? model->rowSpan(model->index(row, column, ModelIndex::invalid)) : 0;
}

int AbstractModelGrid::cellState(int row, int column) const
{
    int state = AbstractGrid::cellState(row, column);
    const Model* model = liveModel();
    if (!model)
        return state;
    const ModelIndex index = model->index(row, column, ModelIndex::invalid);
    const ItemFlags flags = model->flags(index);
    if (flags & ItemCheckable)
    {
        // The bits add up: a ticked, checkable and selected cell gets 0x04 + 0x08 + 0x40 = 0x4C on
        // top of the base's state. A check value other than 1 or 2 shows an empty box.
        state |= kCellCheckBox;
        const int check = model->data(index, RoleCheckState).toInt();
        if (check == 1)
            state |= kCellChecked;
        else if (check == 2)
            state |= kCellUndetermined;
    }
    if (flags & ItemGreyed)
        state |= kCellGreyed;
    if (isCellSelected(row, column))
        state |= kCellSelected;
    return state;
}

Model* AbstractModelGrid::model() const
{
    return liveModel();
}

ModelIndex AbstractModelGrid::indexAtPoint(int x, int y) const
{
    const Model* model = liveModel();
    if (!model)
        return ModelIndex::invalid;
    int row = -1;
    int column = -1;
    // A point on a cell covered by a span yields the cell the span starts from. Points beside the
    // cells are caught by the range test below and give the invalid index.
    spanOrigin(x, y, &row, &column);
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return ModelIndex::invalid;
    return model->index(row, column, ModelIndex::invalid);
}

ModelIndex AbstractModelGrid::cellIndex(int row, int column) const
{
    const Model* model = liveModel();
    return model ? model->index(row, column, ModelIndex::invalid) : ModelIndex::invalid;
}

ModelIndex AbstractModelGrid::rootCellIndex(int row, int column) const
{
    const Model* model = liveModel();
    return model ? model->mapToRoot(model->index(row, column, ModelIndex::invalid)) : ModelIndex::invalid;
}

ModelIndex AbstractModelGrid::indexFromRoot(const ModelIndex& index) const
{
    const Model* model = liveModel();
    return model ? model->mapFromRoot(index) : ModelIndex::invalid;
}

ModelIndex AbstractModelGrid::indexToRoot(const ModelIndex& index) const
{
    const Model* model = liveModel();
    return model ? model->mapToRoot(index) : ModelIndex::invalid;
}

void AbstractModelGrid::updateLayout()
{
    if (const Model* model = liveModel())
    {
        // Counts are refreshed before the base lays out, so that it works with the model's present
        // size and not with that of the last layout.
        columnAxis()->setCount(model->columnCount(ModelIndex::invalid));
        rowAxis()->setCount(model->rowCount(ModelIndex::invalid));
    }
    AbstractGrid::updateLayout();
}

void AbstractModelGrid::refreshCells(const ModelSelection& cells)
{
    AbstractGrid::refreshCells(cells);
    followSelectionAfterRepaint();
}

// Decides which of the two selections survives a change. Normally the grid's cells stay selected
// and the root selection is recomputed from them. With m_keepSelectionAcrossChanges the root items
// stay selected and the cells are looked up again, so a row moved by sorting takes its selection
// along.
void AbstractModelGrid::followSelectionAfterRepaint()
{
    Model* model = liveModel();
    if (!m_keepSelectionAcrossChanges || !model)
    {
        updateRootSelection();
        return;
    }
    // Asked before the selection is mapped again, because afterwards the old cells are no longer
    // known.
    const bool wasVisible =
        std::any_of(m_selection.begin(), m_selection.end(),
                    [this](const ModelIndex& index) { return isCellVisible(index.row(), index.column()); });
    ModelSelection kept(m_rootSelection);
    removeInvalidGridEntries(kept, *model->rootModel());
    if (!kept.equals(m_rootSelection))
    {
        m_rootSelection = kept;
        // Cancelled and not committed: an item of the root selection is gone, so there may be
        // nothing to write the edit to.
        closeEditor(CloseEditorAction::Cancel);
    }
    setSelection(model->mapSelectionFromRoot(m_rootSelection));
    // The view follows the selection only if part of it was in sight, so a user who had scrolled
    // away keeps the place.
    if (wasVisible)
        scrollToCurrent();
}

// Recomputes the root selection from the grid's and announces it only on a difference, which is
// also the return value. Unlike setSelection it leaves an open editor alone.
bool AbstractModelGrid::updateRootSelection()
{
    const Model* model = liveModel();
    ModelSelection root = model ? rootGridSelection(m_selection, *model) : ModelSelection();
    if (root.equals(m_rootSelection))
        return false;
    m_rootSelection = std::move(root);
    rootSelectionChanged(m_rootSelection);
    return true;
}

// The way by which clicks, keys and model changes alter the selection. A selection equal to the
// present one ends here, without announcement or repaint. The grid's selection is announced each
// time it passes that test, the root selection only when the root items differ.
void AbstractModelGrid::setSelection(const ModelSelection& selection)
{
    Model* model = liveModel();
    if (!model || selection.equals(m_selection))
        return;
    m_selection = normalizedGridSelection(selection, m_selectionUnit, *model);
    if (m_focusInside)
        m_movedInSinceFocus = true;
    ModelSelection root = rootGridSelection(m_selection, *model);
    // A change of view alone, such as another sort order, can move the selected cells while the
    // root items stay the same. The editor then remains open and is moved by
    // followEditorToSelection.
    const bool rootChanged = !root.equals(m_rootSelection);
    if (rootChanged)
    {
        // Stored before the editor closes, so that code run by the commit already meets the new
        // selection.
        m_rootSelection = std::move(root);
        closeEditor(CloseEditorAction::Commit);
    }
    followEditorToSelection();
    const GuardedPtr<ScrolledWindowPanel> self(this);
    selectionChanged(m_selection);
    if (!self)
        return;
    if (rootChanged)
    {
        rootSelectionChanged(m_rootSelection);
        if (!self)
            return;
    }
    refreshAll();
    // Last, and only where the old ends fell outside the selection. Callers with ends of their
    // own, such as applyPressSelection, set them after this method returns.
    settleSelectionEnds();
}

// An editor still open after the selection changed moves with its cell; the view scrolls by as
// much as the editor moved, so it stays where it was on the screen.
void AbstractModelGrid::followEditorToSelection()
{
    Model* model = liveModel();
    if (!m_editor || !model)
        return;
    // The first root item is taken to be the edited one; its present place in the grid's model
    // tells where the editor belongs now. If it has none, the edit is committed.
    const ModelIndex index = model->mapSelectionFromRoot(ModelSelection(m_rootSelection.first())).first();
    if (!index.isValid())
    {
        closeEditor(CloseEditorAction::Commit);
        return;
    }
    const wxRect before = m_editor->GetRect();
    m_editRow = index.row();
    // A whole-row selection has column -1, and the editor then keeps its column.
    if (index.column() != -1)
        m_editColumn = index.column();
    repositionEditor();
    const wxRect after = m_editor->GetRect();
    if (after == before)
        return;
    // With rows of 20 pixels, an edited cell that goes from row 3 to row 10 moves the editor down
    // by 140, and the view scrolls down by the same 140. The scroll shifts the cell on the screen,
    // so the editor has to be placed once more.
    scrollToPosition(scrollPosition() + (after.GetPosition() - before.GetPosition()));
    repositionEditor();
}

// Keeps anchor and cursor inside the selection: an end that is invalid or no longer selected falls
// back to the selection's own anchor, and an empty selection has neither.
void AbstractModelGrid::settleSelectionEnds()
{
    if (m_selection.isEmpty())
    {
        m_anchorIndex = ModelIndex::invalid;
        m_cursorIndex = ModelIndex::invalid;
        return;
    }
    if (!m_anchorIndex.isValid() || !m_selection.contains(m_anchorIndex))
        m_anchorIndex = m_selection.anchor();
    if (!m_cursorIndex.isValid() || !m_selection.contains(m_cursorIndex))
        m_cursorIndex = m_selection.anchor();
}

void AbstractModelGrid::clearSelection()
{
    closeEditor(CloseEditorAction::Commit);
    if (!m_selection.isEmpty())
    {
        if (liveModel())
        {
            // Goes through setSelection so that the emptied selection is announced; the branch for
            // a dead model clears both selections without a word to handlers.
            setSelection(ModelSelection());
        }
        else
        {
            // A dead model leaves nothing to select.
            m_selection.clear();
            m_rootSelection.clear();
        }
    }
    m_anchorIndex = ModelIndex::invalid;
    m_cursorIndex = ModelIndex::invalid;
    m_pressedOnSelection = false;
}

bool AbstractModelGrid::moveCurrent(int dx, int dy)
{
    Model* model = liveModel();
    if (!model)
        return false;
    // No result means that the move leads nowhere; the caller gets false and the selection stays
    // as it was.
    const auto moved = movedGridSelection(*model, m_selection, dx, dy, m_collapseBeforeMove);
    if (!moved)
        return false;
    setSelection(*moved);
    scrollToCurrent();
    return true;
}

void AbstractModelGrid::scrollToCurrent()
{
    if (!m_selection.isEmpty())
        scrollToIndex(m_selection.first());
}

void AbstractModelGrid::scrollToIndex(const ModelIndex& index)
{
    ensureCellVisible(index.row(), index.column());
}

bool AbstractModelGrid::deleteKeyPressed(wxKeyEvent&)
{
    Model* model = liveModel();
    return model && model->removeSelection(m_selection);
}

void AbstractModelGrid::editCurrentCell(bool focus)
{
    if (!m_selection.isEmpty())
        editCell(m_selection.first().row(), m_selection.first().column(), focus);
}

void AbstractModelGrid::selectionSettingsChanging(int)
{
    // The present selection was normalised for the old settings and need not be valid under the
    // new ones, so it is dropped before they apply.
    clearSelection();
}

bool AbstractModelGrid::isCellSelected(int row, int column) const
{
    const Model* model = liveModel();
    return model && m_selection.contains(model->index(row, column, ModelIndex::invalid));
}

void AbstractModelGrid::cellColours(GridCellRenderInfo& info, wxColour* background, wxColour* text)
{
    AbstractGrid::cellColours(info, background, text);
    const Model* model = liveModel();
    // Selected cells keep the colours the base chose, so a model's own colours can't hide the
    // selection.
    if (!model || isCellSelected(info.row, info.column))
        return;
    const ModelIndex index = model->index(info.row, info.column, ModelIndex::invalid);
    const bool disabledLook = m_disabledLook && !IsEnabled();
    // The role query starts from the theme's colour, and its result counts only when the model
    // answers true. The grey look of a disabled grid likewise replaces just those colours the
    // model supplies.
    std::uint32_t colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW).GetRGB();
    if (background && model->roleValue(index, RoleBackgroundColour, colour))
        *background =
            disabledLook ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : colourFromWord(colour);
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT).GetRGB();
    if (text && model->roleValue(index, RoleTextColour, colour))
        *text = disabledLook ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT) : colourFromWord(colour);
}

bool AbstractModelGrid::tabMovesBetweenCells(wxKeyEvent&)
{
    const Model* model = liveModel();
    if (!model || m_selection.count() != 1)
        return false;
    const ItemFlags flags = model->flags(m_selection.first());
    // Requires exactly one selected cell that can be both ticked and edited.
    return (flags & ItemCheckable) != 0 && (flags & ItemEditable) != 0;
}

void AbstractModelGrid::drawOverlay(wxDC& dc, const wxRect& area)
{
    const ModelIndex& index = m_dropTargetIndex.isValid() ? m_dropTargetIndex : m_dropInsertIndex;
    if (!index.isValid())
        return;
    wxRect rect = index.column() == -1 ? rowRect(index.row()) : cellRect(index.row(), index.column());
    // The indent applies to the first column and to whole rows, whose column is -1; marks on other
    // columns keep the full cell.
    if (index.column() <= 0)
    {
        wxRect content;
        indentedRect(content, rect, index);
        rect.SetLeft(content.GetLeft());
        rect.SetTop(content.GetTop());
    }
    // The cells leave the clip at the last one drawn.
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(area);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 3));
    if (m_dropInsertIndex.isValid())
    {
        // GetBottom is the last pixel inside the rectangle: for a row at 40 with height 20 it is
        // 59, so the line after the row lies at 60 and the line before it at 40.
        const int y = m_dropInsertBefore ? rect.GetTop() : rect.GetBottom() + 1;
        dc.DrawLine(rect.GetLeft(), y, rect.GetRight(), y);
        return;
    }
    dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height + 1);
}

void AbstractModelGrid::onViewportMouse(wxMouseEvent& event)
{
    // Second half of a press that onCellMouseDown left undecided. The release came without a drag,
    // so the selection now shrinks to the pressed cell, before the base handles the event.
    if (m_pressedOnSelection && event.LeftUp())
    {
        m_pressedOnSelection = false;
        if (m_pressedIndex.isValid())
            setSelection(ModelSelection(m_pressedIndex));
    }
    AbstractGrid::onViewportMouse(event);
}

void AbstractModelGrid::onViewportCaptureLost(wxMouseCaptureLostEvent& event)
{
    // No release will follow once the capture is gone, so the undecided press is settled here in
    // the same way.
    if (m_pressedOnSelection)
    {
        m_pressedOnSelection = false;
        if (m_pressedIndex.isValid())
            setSelection(ModelSelection(m_pressedIndex));
    }
    AbstractGrid::onViewportCaptureLost(event);
}

void AbstractModelGrid::onContextMenu(wxContextMenuEvent& event)
{
    AbstractGrid::onContextMenu(event);
    if (contextMenuRequested.hasConnections())
    {
        event.Skip(false);
        // Handlers get the first item of the root selection, not the item under the pointer; the
        // two can differ when right presses don't select. Skip(false) marks the event as handled.
        contextMenuRequested(m_rootSelection.first());
    }
    if (contextMenuRequestedAt.hasConnections())
    {
        event.Skip(false);
        contextMenuRequestedAt(m_rootSelection.first(), event.GetPosition());
    }
}

// Announces the press first, then decides between three outcomes: leave the selection alone, hold
// the decision until release or drag, or apply the press at once.
void AbstractModelGrid::onCellMouseDown(GridCellEvent& event)
{
    if (!liveModel())
        return;
    const GuardedPtr<ScrolledWindowPanel> self(this);
    AbstractGrid::onCellMouseDown(event);
    // The base or a handler may have destroyed the grid or its model; both are checked again after
    // each call that can run foreign code.
    if (!self || !liveModel())
        return;
    const ModelIndex index = cellIndex(event.row, event.column);
    if (!m_clickOnRelease)
    {
        if (clicked.hasConnections())
            clicked(index);
        if (!self)
            return;
        if (rootClicked.hasConnections())
            rootClicked(indexToRoot(index));
        if (!self || !liveModel())
            return;
    }
    const ModelIndex target = gridSelectionTarget(index, m_selectionUnit);
    m_dragStartSelection.clear();
    m_dragStartTaken = false;
    m_pressArmsDrag = false;
    const wxMouseEvent* mouse = event.mouseEvent;
    const bool right = mouse && mouse->RightDown();
    const bool left = mouse && mouse->LeftDown();
    // A right press inside the selection keeps it whole, so that a context menu can act on several
    // rows.
    if (right && (m_selection.contains(target) || !m_selectOnRightPress))
        return;
    if (left && dragStarted.hasConnections())
    {
        m_pressPosition = event.position;
        // In mode 1 the cell is selected at once and the press still held, so a drag can start
        // from a cell that was not selected before.
        if (m_selectionMode == 1)
        {
            setSelection(ModelSelection(target));
            m_pressedOnSelection = true;
            m_pressedIndex = target;
            return;
        }
        // With rows 2, 3 and 4 selected, a press on row 3 changes nothing yet: a drag takes the
        // three rows along, and a plain release leaves row 3 alone selected. A Control-press is
        // excluded because it toggles the cell.
        if (m_selection.contains(target) && !mouse->ControlDown())
        {
            m_pressedOnSelection = true;
            m_pressedIndex = target;
            return;
        }
        m_pressedOnSelection = false;
        m_pressArmsDrag = m_dragFromAnyPress;
    }
    applyPressSelection(target, event);
}

// Needs a live model, which onCellMouseDown has checked just before. A press outside the cells,
// with row or column -1, clears the selection.
void AbstractModelGrid::applyPressSelection(const ModelIndex& target, const GridCellEvent& event)
{
    if (event.row == -1 || event.column == -1)
    {
        clearSelection();
        return;
    }
    const wxMouseEvent* mouse = event.mouseEvent;
    const GridSelectionState state{m_selection, m_anchorIndex, m_cursorIndex};
    const GridSelectionState next =
        pressedGridSelection(*liveModel(), state, target, m_selectionMode, m_selectionUnit,
                             mouse && mouse->ControlDown(), mouse && mouse->ShiftDown());
    if (next.selection.isEmpty())
    {
        clearSelection();
        return;
    }
    setSelection(next.selection);
    // Set after the selection: a Control-press that deselected its cell keeps it as the anchor,
    // so that a drag from there deselects.
    m_anchorIndex = next.anchor;
    m_cursorIndex = next.cursor;
}

void AbstractModelGrid::onCellClick(GridCellEvent& event)
{
    const GuardedPtr<ScrolledWindowPanel> self(this);
    const ModelIndex index = cellIndex(event.row, event.column);
    // With m_clickOnRelease the click signals come from here, otherwise from onCellMouseDown, so
    // one click is not announced twice.
    if (m_clickOnRelease && liveModel())
    {
        clicked(index);
        if (!self)
            return;
        rootClicked(indexToRoot(index));
        if (!self)
            return;
    }
    if (isCheckable(index) && m_renderer)
    {
        // The renderer is asked for the box so that the sensitive area matches what it draws; the
        // rectangle and the event's position are both in content coordinates.
        const wxRect box =
            m_renderer->checkBoxRect(cellRect(event.row, event.column), colAlignment(event.column), *this);
        if (box.Contains(event.position))
            toggleCheck(index);
        if (!self)
            return;
    }
    AbstractGrid::onCellClick(event);
}

// The order is fixed: doubleClicked, activated, rootDoubleClicked, then the check box. Each step
// can end the grid's life, and then the rest, the base's handling included, is skipped.
void AbstractModelGrid::onCellDoubleClick(GridCellEvent& event)
{
    const GuardedPtr<ScrolledWindowPanel> self(this);
    if (liveModel())
    {
        const ModelIndex index = cellIndex(event.row, event.column);
        doubleClicked(index);
        if (!self)
            return;
        activated(index);
        if (!self)
            return;
        rootDoubleClicked(indexToRoot(index));
        if (!self)
            return;
        if (m_toggleCheckOnDoubleClick)
            toggleCheck(index);
        if (!self)
            return;
    }
    AbstractGrid::onCellDoubleClick(event);
}

void AbstractModelGrid::onCellDrag(GridCellEvent& event)
{
    Model* model = liveModel();
    if (!model || m_selection.isEmpty())
        return;
    // A held or armed press turns the movement into drag and drop; any other press makes it extend
    // the selection. m_dragImmediately chooses the drag without waiting for the distance.
    if (m_pressedOnSelection || m_pressArmsDrag || m_dragImmediately)
    {
        if (!m_dragImmediately && !dragDistanceExceeded(event.position))
            return;
        m_pressedIndex = ModelIndex::invalid;
        beginDrag(event);
        return;
    }
    extendDragSelection(gridSelectionTarget(cellIndex(event.row, event.column), m_selectionUnit));
}

bool AbstractModelGrid::dragDistanceExceeded(const wxPoint& position) const
{
    // GetMetric answers -1 for a metric the platform lacks; max turns that into 0 before the cast
    // to unsigned would make it huge.
    const int tx = static_cast<int>(ScaleForDpi(
        this, static_cast<unsigned>(std::max(0, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this)))));
    const int ty = static_cast<int>(ScaleForDpi(
        this, static_cast<unsigned>(std::max(0, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this)))));
    const int dx = position.x - m_pressPosition.x;
    const int dy = position.y - m_pressPosition.y;
    // Squares are compared to avoid a root. With limits of 4 and 4 the bound is 32: a move by (5,
    // 2) gives 29 and is too short, one by (5, 3) gives 34 and starts the drag.
    return dx * dx + dy * dy > tx * tx + ty * ty;
}

void AbstractModelGrid::extendDragSelection(const ModelIndex& cell)
{
    // Taken at the first movement after a press, since onCellMouseDown resets the flag. Later
    // steps are thus handed the selection the drag began with, beside the present one.
    if (!m_dragStartTaken)
    {
        m_dragStartSelection = m_selection;
        m_dragStartTaken = true;
    }
    const GridSelectionState state{m_selection, m_anchorIndex, m_cursorIndex};
    const auto dragged =
        draggedGridSelection(*liveModel(), state, m_dragStartSelection, cell, m_selectionMode);
    if (!dragged)
        return;
    // The drag keeps its origin as anchor even when it deselects that cell.
    const ModelIndex anchor = m_anchorIndex;
    setSelection(*dragged);
    m_anchorIndex = anchor;
    m_cursorIndex = cell;
}

void AbstractModelGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // onKeyUp acts on Return only if this grid also saw it go down. A Return pressed in another
    // window and released here activates nothing.
    m_returnPressed = isReturnKey(key);
    if ((key == WXK_RETURN || key == WXK_SPACE) && m_toggleCheckOnKey && !m_selection.isEmpty())
    {
        toggleCheck(m_selection.first());
        event.Skip();
    }
    int dx = 0;
    int dy = 0;
    switch (key)
    {
    case WXK_LEFT:
        dx = -1;
        break;
    case WXK_RIGHT:
        dx = 1;
        break;
    case WXK_UP:
        dy = -1;
        break;
    case WXK_DOWN:
        dy = 1;
        break;
    default:
        event.Skip();
        AbstractGrid::onKeyDown(event);
        return;
    }
    // With a single column there is nowhere to go sideways, so Left collapses and Right expands
    // the selected item. Here expandOrCollapse is empty and the key has no effect.
    if (dx != 0 && columnAxis()->count() == 1 && !m_selection.isEmpty())
    {
        expandOrCollapse(m_selection.first(), dx > 0);
        return;
    }
    // Shift extends the selection in modes 2 to 5; in other modes the key moves it as if Shift
    // were up.
    if (event.ShiftDown() && m_selectionMode >= 2 && m_selectionMode <= 5)
        extendSelection(dx, dy);
    else
        moveCurrent(dx, dy);
    if (viewport() && !viewport()->HasFocus())
        viewport()->SetFocus();
}

void AbstractModelGrid::onKeyUp(wxKeyEvent& event)
{
    // Read before m_returnPressed is reset in the next line, so each press can activate at most
    // once.
    const bool returnReleased = isReturnKey(event.GetKeyCode()) && m_returnPressed;
    m_returnPressed = false;
    if (returnReleased && activated.hasConnections() && !m_selection.isEmpty())
    {
        activated(m_selection.first());
        return;
    }
    event.Skip();
    AbstractGrid::onKeyUp(event);
}

ModelEditorStyle AbstractModelGrid::editorStyle(int column) const
{
    return ModelEditorStyle{colAlignment(column), verticalAlignment(), editOpenedByTyping()};
}

// Null for a cell that must not be edited: no cell, factory or model, an item not flagged
// editable, or several selected entries unless m_editWithMultipleSelection allows them.
wxWindow* AbstractModelGrid::createEditor(int row, int column)
{
    Model* model = liveModel();
    if (row == -1 || column == -1 || !m_editorFactory || !model)
        return nullptr;
    const ModelIndex index = model->index(row, column, ModelIndex::invalid);
    if ((model->flags(index) & ItemEditable) == 0)
        return nullptr;
    if (!m_editWithMultipleSelection && m_selection.count() >= 2)
        return nullptr;
    // Holds back painting until the editor is built, so that its intermediate states don't show.
    const FreezeScope frozen(viewport());
    if (m_editorFactory->editsRootModel())
        return m_editorFactory->createEditor(viewport(), *model->rootModel(), model->mapToRoot(index),
                                             editorStyle(column), this);
    return m_editorFactory->createEditor(viewport(), *model, index, editorStyle(column), this);
}

// An editor outliving its model is still taken off the screen; the factory cannot be asked, since
// it would need the model.
void AbstractModelGrid::destroyEditorWindow(wxWindow* editor, int row, int column)
{
    if (!m_editorFactory)
    {
        destroyEditorWindowLater(editor);
        return;
    }
    Model* model = liveModel();
    if (!model)
    {
        if (logging::Logger* log = logging::logger())
            log->write(logging::Level::Error, "Model must not be destroyed before the editor");
        destroyEditorWindowLater(editor);
        return;
    }
    const ModelIndex index = model->index(row, column, ModelIndex::invalid);
    // The same choice as in createEditor, so that the factory gets the editor back with the kind
    // of model and index it was created for.
    if (m_editorFactory->editsRootModel())
        m_editorFactory->releaseEditor(editor, *model->rootModel(), model->mapToRoot(index), kReleaseStyle,
                                       this);
    else
        m_editorFactory->releaseEditor(editor, *model, index, kReleaseStyle, this);
}

ModelGrid::ModelGrid(wxWindow* parent, int style) : AbstractModelGrid(parent, style) {}

ModelGrid::~ModelGrid() = default;

ModelGridAuto::ModelGridAuto(wxWindow* parent, int style)
    : AbstractModelGrid(parent, new GridAxisAutoVariable(), nullptr, style)
{
    followFontRowHeight();
    enableEllipsis();
    enableToolTips();
    refreshAll();
}

ModelGridAuto::~ModelGridAuto() = default;

} // namespace ulvo::gui::wx
