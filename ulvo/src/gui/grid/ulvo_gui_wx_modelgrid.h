#pragma once
// The owner-drawn grid bound to an item model: rows, columns, texts, spans, check boxes, colours
// and editors all come from the model; presses and keys become selections; the model's change
// signals repaint or re-lay out what changed, at once or in one deferred update. Besides the
// selection in the bound model's indexes the grid keeps the same selection in the bottom model of
// a proxy chain, so that it survives re-sorting and filtering.
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_model.h"
#include "ulvo_modeleditor.h"
#include "ulvo_modelindex.h"
#include "ulvo_modelselection.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class AbstractModelGrid : public AbstractGrid
{
public:
    AbstractModelGrid(wxWindow* parent, int style);
    // Either axis may be null for the default; the grid owns them.
    AbstractModelGrid(wxWindow* parent, GridAxis* columnAxis, GridAxis* rowAxis, int style);
    ~AbstractModelGrid() override = 0;

    // Not owned and not kept alive: a model that dies leaves the grid empty.
    virtual void setModel(Model* model);
    // The index under a point of the viewport.
    virtual ModelIndex indexAtClientPoint(int x, int y);
    virtual void setRootSelection(const ModelSelection& rootSelection);
    virtual void setSelectionFromModel(Model* from, const ModelSelection& selection);
    virtual void extendSelection(int dx, int dy);
    // Trees expand and collapse; flat grids have nothing to do.
    virtual void expandAll(bool expand);
    virtual void expandOrCollapse(const ModelIndex& index, bool expand);
    virtual ModelSelection selectionForModel(Model* target);
    // Not owned.
    virtual void setEditorFactory(ModelEditorFactory* factory);
    // Forgets the model without disconnecting from it.
    virtual void detachModel();
    virtual void scrollToRootIndex(const ModelIndex& rootIndex);
    virtual void scrollToRootSelection(const ModelSelection& rootSelection);
    // The part of a cell that holds its content; trees leave out the indentation.
    virtual void indentedRect(wxRect& out, const wxRect& cell, const ModelIndex& index);
    virtual void toggleCheck(const ModelIndex& index);
    virtual void setDropInsertIndicator(const ModelIndex& row, bool before);
    virtual void setDropTargetIndicator(const ModelIndex& item);
    virtual void clearDropIndicators();
    // Drops the entries the model no longer has.
    virtual void revalidateSelection();
    virtual void beginDrag(GridCellEvent& event);
    virtual void onRowsInserted(const ModelIndex& parent, int first, int last);
    virtual void onRowsRemoved(const ModelIndex& parent, int first, int last);
    virtual void onChanged(const ModelSelection& cells, const Model* origin);
    virtual void onSourceModelChanged(Model* self, Model* newSource);
    virtual void onReset();

    String cellText(int row, int column) const override;
    String cellToolTip(int row, int column) const override;
    int columnSpan(int row, int column) const override;
    int rowSpan(int row, int column) const override;
    int cellState(int row, int column) const override;
    Model* model() const override;
    ModelIndex indexAtPoint(int x, int y) const override;
    ModelIndex cellIndex(int row, int column) const override;
    ModelIndex rootCellIndex(int row, int column) const override;
    ModelIndex indexFromRoot(const ModelIndex& index) const override;
    ModelIndex indexToRoot(const ModelIndex& index) const override;
    void updateLayout() override;
    void refreshCells(const ModelSelection& cells) override;
    void setSelection(const ModelSelection& selection) override;
    bool moveCurrent(int dx, int dy) override;
    void scrollToCurrent() override;
    void scrollToIndex(const ModelIndex& index) override;
    bool deleteKeyPressed(wxKeyEvent& event) override;
    void editCurrentCell(bool focus) override;
    void selectionSettingsChanging(int value) override;
    bool isCellSelected(int row, int column) const override;
    void cellColours(GridCellRenderInfo& info, wxColour* background, wxColour* text) override;
    bool tabMovesBetweenCells(wxKeyEvent& event) override;
    void onViewportMouse(wxMouseEvent& event) override;
    void onViewportCaptureLost(wxMouseCaptureLostEvent& event) override;
    void onKeyDown(wxKeyEvent& event) override;
    void onKeyUp(wxKeyEvent& event) override;

    // Options.
    void setSelectOnRightPress(bool on) { m_selectOnRightPress = on; }
    void setDragImmediately(bool on) { m_dragImmediately = on; }
    // A press off the selection too makes a move past the drag distance drag what the press left
    // selected, instead of extending the selection over the cells passed.
    void setDragFromAnyPress(bool on) { m_dragFromAnyPress = on; }
    void setToggleCheckOnKey(bool on) { m_toggleCheckOnKey = on; }
    // Return commits an open editor, activates a row, opens the selected cell's editor or toggles
    // its check; otherwise it belongs to the window's default button.
    bool takesReturn() const;
    void setToggleCheckOnDoubleClick(bool on) { m_toggleCheckOnDoubleClick = on; }
    void setEditWithMultipleSelection(bool on) { m_editWithMultipleSelection = on; }
    void setKeepSelectionAcrossChanges(bool on) { m_keepSelectionAcrossChanges = on; }
    void setClickOnRelease(bool on) { m_clickOnRelease = on; }
    void setCollapseBeforeMove(bool on) { m_collapseBeforeMove = on; }
    // Model signals then only queue one update, run from the GUI-thread queue.
    void setDeferUpdates(bool on) { m_deferUpdates = on; }
    bool isUpdatePending() const { return m_updatePending; }
    ModelEditorFactory* editorFactory() const { return m_editorFactory; }
    const ModelIndex& anchorIndex() const { return m_anchorIndex; }
    const ModelIndex& cursorIndex() const { return m_cursorIndex; }

    Signal<ModelSelection&> selectionChanged;
    Signal<ModelSelection&> rootSelectionChanged;
    Signal<ModelIndex> clicked;
    Signal<ModelIndex> doubleClicked;
    Signal<ModelIndex> activated;
    Signal<ModelIndex> rootClicked;
    Signal<ModelIndex> rootDoubleClicked;
    Signal<GridCellEvent&> dragStarted;
    Signal<Model*> modelChanged;
    // With the first index of the root selection; hides the grid's signal of client points.
    Signal<ModelIndex> contextMenuRequested;
    Signal<ModelIndex, wxPoint> contextMenuRequestedAt;
    Signal<ModelIndex, bool> checkToggled;

protected:
    void drawOverlay(wxDC& dc, const wxRect& area) override;
    void onContextMenu(wxContextMenuEvent& event) override;
    void onCellMouseDown(GridCellEvent& event) override;
    void onCellClick(GridCellEvent& event) override;
    void onCellDoubleClick(GridCellEvent& event) override;
    void onCellDrag(GridCellEvent& event) override;
    wxWindow* createEditor(int row, int column) override;
    void destroyEditorWindow(wxWindow* editor, int row, int column) override;

    // The bound model while it lives.
    Model* liveModel() const { return m_model.get(); }
    // The column step of a reset: columns, headers and layout follow the model.
    void followModelColumns();
    // Commits an open editor, then forgets the selection, its anchor and its cursor.
    void clearSelection();

private:
    void initialise();
    void connectModel(Model& model);
    void disconnectModel(Model& model);
    // While deferring: queues one update; answers whether the caller should stop.
    bool deferUpdate();
    void runDeferredUpdate();

    void followModelRows(const ModelIndex& parent, int first);
    // Stores the root selection of the current one; answers whether it changed.
    bool updateRootSelection();
    void followSelectionAfterRepaint();
    void followEditorToSelection();
    void settleSelectionEnds();
    void applyPressSelection(const ModelIndex& target, const GridCellEvent& event);
    bool dragDistanceExceeded(const wxPoint& position) const;
    void extendDragSelection(const ModelIndex& cell);
    ModelEditorStyle editorStyle(int column) const;
    bool isCheckable(const ModelIndex& index) const;

    GuardedPtr<Model> m_model;
    ModelEditorFactory* m_editorFactory = nullptr;
    bool m_selectOnRightPress = true;
    bool m_pressedOnSelection = false;
    bool m_dragImmediately = false;
    bool m_dragFromAnyPress = false;
    // A press off the selection that a move past the drag distance turns into a drag.
    bool m_pressArmsDrag = false;
    ModelIndex m_pressedIndex;
    ModelSelection m_dragStartSelection;
    bool m_dragStartTaken = false;
    ModelIndex m_anchorIndex;
    ModelIndex m_cursorIndex;
    Signal0 m_updateSignal;
    bool m_updatePending = false;
    bool m_deferUpdates = false;
    ModelIndex m_dropInsertIndex;
    bool m_dropInsertBefore = false;
    ModelIndex m_dropTargetIndex;
    bool m_toggleCheckOnKey = true;
    bool m_toggleCheckOnDoubleClick = true;
    bool m_editWithMultipleSelection = true;
    bool m_keepSelectionAcrossChanges = false;
    bool m_clickOnRelease = false;
    wxPoint m_pressPosition{0, 0};
    bool m_collapseBeforeMove = false;
    bool m_returnPressed = false;
};

// The model grid over the default axes: variable columns, fixed rows.
class ModelGrid : public AbstractModelGrid
{
public:
    explicit ModelGrid(wxWindow* parent, int style = wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ~ModelGrid() override;
};

// The model grid whose columns share the window width, with rows as tall as the font needs,
// shortened texts and cell tool tips.
class ModelGridAuto : public AbstractModelGrid
{
public:
    explicit ModelGridAuto(wxWindow* parent, int style = wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ~ModelGridAuto() override;
};

} // namespace ulvo::gui::wx
