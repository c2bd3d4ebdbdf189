#pragma once
// The owner-drawn virtual grid under every table, tree and list. It keeps no cell data: derived
// grids answer the virtual queries (text, spans, state, colours), a cell renderer draws each
// cell, and two axes give all geometry. The cells live in a child viewport painted through a
// persistent back buffer; optional headers and a corner window sit along the top and left edges.
#include "ulvo_coloursources.h"
#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_autoscroller.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_gridheader.h"
#include "ulvo_gui_wx_scrolledwindow.h"
#include "ulvo_modeleditorhost.h"
#include "ulvo_modelselection.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <wx/bitmap.h>
#include <wx/event.h>

#include <memory>
#include <utility>
#include <vector>

class wxNavigationKeyEvent;

namespace ulvo
{
class Model;
class Variant;

// Tag of the grid family.
class Grids
{
};
} // namespace ulvo

namespace ulvo::gui::wx
{

class GenericGridAxisGridAdapter;
class GridAxisGridAdapter;
class GridViewport;

// A mouse event on a cell; the cell is clamped into the grid.
struct GridCellEvent
{
    int column = -1;
    int row = -1;
    // Content coordinates: pixels from the top-left corner of cell (0, 0), scrolling included.
    wxPoint position;
    wxMouseEvent* mouseEvent = nullptr;
};

// Gestures that open an in-place editor.
enum GridEditFlags : int
{
    kEditOnPress = 0x01,
    kEditOnPressSelected = 0x02,
    kEditOnDoubleClick = 0x04,
    kEditOnPressAfterDoubleClick = 0x08,
    kEditOnEnter = 0x10,
    kEditOnClick = 0x20,
    kEditOnClickSelected = 0x40,
    kEditOnTyping = 0x80,
};

class AbstractGrid : public ScrolledWindow, public Grids, public IColourObserver, public ModelEditorHost
{
public:
    // Either axis may be null: a variable column axis and a fixed row axis are made on first use.
    AbstractGrid(wxWindow* parent, GridAxis* columnAxis, GridAxis* rowAxis, long style);
    ~AbstractGrid() override;

    // Geometry.
    GridAxis* columnAxis();
    GridAxis* rowAxis();
    const GridAxis* columnAxis() const;
    const GridAxis* rowAxis() const;
    void setVariableAxis(GridAxis* axis);
    void setFixedAxisSize(float height);
    void setColWidth(int column, float width);
    // A width asked for by a header drag; the stretch column hands the change to the last one.
    void resizeColumn(int column, float width);
    void resizeColumnFromHeader(int column, float width) { resizeColumn(column, width); }
    void setRowHeight(int row, float height);
    void setGridLineWidth(int width);
    void setColumnMinimumWidth(float width);
    void setDefaultColumnWidth(float width);
    int columnCount() const;
    int rowCount() const;
    int lastColumn() const { return columnCount() - 1; }

    // Renderers.
    void setCellRenderer(RCPtr<IGridCellRenderer> renderer);
    // Not owned: the caller keeps it alive.
    void setCellRenderer(IGridCellRenderer* renderer);
    void applyRendererRowHeight();
    IGridCellRenderer* renderer() const { return m_renderer; }
    // Whether the content point lies in the check box centred in the index's cell.
    bool isOnCheckBox(const ModelIndex& cell, wxPoint point);

    // Cell rectangles and hit tests; content coordinates unless said otherwise.
    wxRect spanCellRect(int row, int column) const;
    wxRect viewCellRect(int row, int column) const;
    wxRect rowRect(int row) const;
    wxRect visibleCellRect(int row, int column) const;
    bool isCellVisible(int row, int column) const;
    void spanOrigin(int x, int y, int* row, int* column) const;
    void cellAtPoint(wxPoint viewportPoint, int* row, int* column) const;
    void visibleRows(int* first, int* last) const;

    // Scrolling.
    wxPoint scrollPosition() const;
    void scrollToPosition(wxPoint pixels);
    void ensureCellVisible(int row, int column);
    void updateVirtualSize();
    void disableScrollBars();
    bool ScrollLines(int lines) override;
    bool ScrollPages(int pages) override;
    // Native scroll bars are never shown here: the grid scrolls with its own bars.
    void hideNativeScrollBarsNow() {}
    void setHideNativeScrollBars() { m_hideNativeScrollBars = true; }

    // Layout of viewport, headers and corner.
    GridViewport* viewport() const { return m_viewport; }
    wxRect viewportRect() const;
    void layout();
    void layoutViewport();
    void layoutHeaders();
    void setCornerWindow(wxWindow* corner);
    // A model grid as header, over the headers of this grid's model; a size below 0 takes the
    // default row height (column header, wxHORIZONTAL) or column width (row header).
    GridAxisGridAdapter* createModelHeader(int orientation, int size);
    // A model grid as header over a model of the caller's, not sized and not following this grid.
    GenericGridAxisGridAdapter* createGenericHeader(Model* model, int orientation);
    wxWindow* cornerWindow() const { return m_corner; }
    GridHeader* columnHeader() const { return m_columnHeader.get(); }
    GridHeader* rowHeader() const { return m_rowHeader.get(); }
    void syncColumnHeader();
    void syncHeaderWidths() { syncColumnHeader(); }
    void syncRowHeader();
    void repositionEditor();

    // Alignment: 0 left, 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom.
    int colAlignment(int column) const;
    void setColAlignment(int alignment, int column);
    void setDefaultAlignment(int alignment);
    void centreTextVertically();
    int defaultAlignment() const { return m_defaultAlignment; }
    int verticalAlignment() const { return m_verticalAlignment; }
    // -1 none, -2 the last column.
    void setStretchColumn(int column);
    void stretchLastColumn();
    bool isStretchColumn(int column) const;

    // Colours.
    void setLineColour(const SmartColour& colour);
    void setSelectionColour(const SmartColour& colour);
    void setSelectionTextColour(const SmartColour& colour);
    void setTextColour(const SmartColour& colour);
    void setAlternateRowColour(const SmartColour& colour);
    // Odd rows in the alternate row colour; repaints.
    void setAlternateRows(bool on);
    void setBackground(const SmartColour& colour);
    const SmartColour& lineColour() const { return m_lineColour; }
    const SmartColour& alternateRowColour() const { return m_alternateRowColour; }
    const SmartColour& backgroundColour() const { return m_backgroundColour; }
    const SmartColour& textColour() const { return m_textColour; }
    const SmartColour& selectionColour() const { return m_selectionColour; }
    const SmartColour& selectionTextColour() const { return m_selectionTextColour; }
    const SmartColour& disabledBackgroundColour() const { return m_disabledBackgroundColour; }
    const SmartColour& disabledTextColour() const { return m_disabledTextColour; }
    wxColour backgroundInEffect() const;
    wxColour textColourInEffect() const;
    void onColourChanged(IColourSource* source) override;

    // Options.
    void enableToolTips();
    void enableEllipsis();
    void followFontRowHeight();
    void ignoreEnabledState();
    void clearPlainUnfocusedSelection();
    // Cells under the mouse report the hot state and repaint as it moves.
    void setHotTracking(bool on) { m_hotTracking = on; }
    bool ellipsize() const { return m_ellipsize; }
    bool isUpdateLocked() const { return m_updateLockCount > 0; }
    bool hasHoverCell() const { return m_hoverRow != -1 || m_hoverColumn != -1; }
    bool isHoverCell(int row, int column) const { return row == m_hoverRow && column == m_hoverColumn; }
    bool typingStartsEditing() const { return (m_editFlags & kEditOnTyping) != 0; }
    int selectionUnit() const { return m_selectionUnit; }
    int selectionMode() const { return m_selectionMode; }
    int editFlags() const { return m_editFlags; }
    // While an editor is made for a typed character, which starts a new value.
    bool editOpenedByTyping() const { return m_editOpenedByTyping; }

    // In-place editing.
    wxWindow* editor() const { return m_editor; }
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    bool editNextCell();
    bool editPreviousCell();
    void selectAndEditCell(int row, int column);
    void closeEditor(CloseEditorAction action) override;
    void commitEditorOnReturn() override;
    // The move down of a Return that ended an edit, when it is still to come.
    void finishReturnMove();
    // Whether a click, or a change of the selection, came since the keys last came from another
    // window: the keys are then on what the user works in, not merely where a dialog opened.
    bool movedInSinceFocus() const { return m_movedInSinceFocus; }

    // Column widths as a variant map: "cols" lists one float per column.
    Variant columnWidthsVariant() const;
    bool setColumnWidthsVariant(const Variant& value);

    // Toolkit overrides.
    bool Enable(bool enable = true) override;
    bool HasFocus() const override;
    bool AcceptsFocus() const override { return true; }
    void Update() override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    wxSize GetWindowBorderSize() const override;

    // The viewport's native contents do not move: the back buffer shifts at the next paint.
    void onViewportScrolled();

    Signal<int, int> scrolled;
    Signal<GridCellEvent&> cellMouseDown;
    Signal<GridCellEvent&> cellClicked;
    Signal<GridCellEvent&> cellDoubleClicked;
    // Grid client coordinates of the request.
    Signal<int, int> contextMenuRequested;
    Signal<int, int> columnResized;
    Signal<int, int> rowResized;
    // (editor, action, handled, destroyed): a receiver that sets handled disposes of the editor.
    Signal<wxWindow*, CloseEditorAction, bool&, bool&> editorClosing;

    // Cell data; a negative column stands for the whole row, a span of 0 for a covered cell.
    virtual String cellText(int row, int column) const;
    virtual String cellToolTip(int row, int column) const;
    virtual int columnSpan(int row, int column) const;
    virtual int rowSpan(int row, int column) const;
    virtual void setColumnHeader(GuardedPtr<GridHeader> header);
    void setHeader(GuardedPtr<GridHeader> header) { setColumnHeader(std::move(header)); }
    virtual void setRowHeader(GuardedPtr<GridHeader> header);
    virtual void setRowCount(int count);
    virtual void setColumnCount(int count);
    // The cell's span less one grid line at its right and bottom edges.
    virtual wxRect cellRect(int row, int column) const;
    virtual int cellState(int row, int column) const;
    virtual Model* model() const;
    virtual ModelIndex indexAtPoint(int x, int y) const;
    virtual ModelIndex cellIndex(int row, int column) const;
    virtual ModelIndex rootCellIndex(int row, int column) const;
    virtual ModelIndex indexFromRoot(const ModelIndex& index) const;
    virtual ModelIndex indexToRoot(const ModelIndex& index) const;
    virtual ModelSelection& selection();
    virtual ModelSelection& rootSelection();
    // Nests; answers the new count. Unlocking repaints nothing by itself.
    virtual int lockUpdates(bool lock);
    virtual void refreshAll();
    virtual void updateLayout();
    virtual void refreshCells(const ModelSelection& cells);
    // The tip under the pointer follows what its cell now holds, as after an edit.
    void refreshToolTip();
    virtual void invalidateCells(const ModelSelection& cells);
    virtual void fitStretchColumn(int column);
    virtual void setSelectionUnit(int unit);
    virtual void setSelectionMode(int mode);
    virtual void setEditFlags(int flags);
    virtual void setSelection(const ModelSelection& selection);
    virtual bool moveCurrent(int dx, int dy);
    virtual void scrollToCurrent();
    virtual void scrollToIndex(const ModelIndex& index);
    virtual bool deleteKeyPressed(wxKeyEvent& event);
    virtual int findRowByPrefix(const String& text, int column, int startRow);
    virtual bool selectRowByPrefix(const String& text, int column, int startRow);
    virtual int findRow(const String& text, int column, int startRow);
    virtual int selectRow(const String& text, int column, int startRow);
    virtual void editCurrentCell(bool focus);
    virtual void selectionSettingsChanging(int value);
    virtual bool isCellSelected(int row, int column) const;
    virtual void cellColours(GridCellRenderInfo& info, wxColour* background, wxColour* text);
    virtual wxWindow* editCell(int row, int column, bool focus);
    virtual bool openEditor(wxWindow* editor, int row, int column, bool focus);
    virtual bool tabMovesBetweenCells(wxKeyEvent& event);
    virtual void drawCell(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell);
    virtual wxRect editorRect(GridCellRenderInfo& info, const wxRect& cell);

protected:
    virtual void onSysColourChanged(wxSysColourChangedEvent& event);
    virtual void onClose(wxCloseEvent& event);
    virtual void onPaint(wxPaintEvent& event);

public:
    // Called by the viewport.
    virtual void onViewportPaint();
    virtual void onViewportMouse(wxMouseEvent& event);
    virtual void onViewportCaptureLost(wxMouseCaptureLostEvent& event);
    virtual void onViewportCharHook(wxKeyEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    virtual void onKeyUp(wxKeyEvent& event);

protected:
    // The press goes on as a drag that another handler follows: the viewport lets go of the
    // mouse first, or the capture would come back to it when that handler lets go, and the
    // next click anywhere would reach the grid.
    void handMouseOver();

    virtual void paintBuffer(wxDC& buffer);
    virtual void blitBuffer(wxDC& buffer, wxDC& target);
    virtual void fitAxes();
    virtual void onSize(wxSizeEvent& event);
    virtual void drawArea(wxDC& dc, const wxRect& area);
    virtual void drawOverlay(wxDC& dc, const wxRect& area);
    virtual void drawGridLines(wxDC& dc, const wxRect& area);
    virtual void drawAllCells(wxDC& dc, const wxRect& area);
    virtual void drawDirtyCells(wxDC& dc, const wxRect& area);
    virtual void onContextMenu(wxContextMenuEvent& event);
    virtual void onCellMouseDown(GridCellEvent& event);
    virtual void onCellMouseUp(GridCellEvent& event);
    virtual void onCellClick(GridCellEvent& event);
    virtual void onCellDoubleClick(GridCellEvent& event);
    virtual void onCellDrag(GridCellEvent& event);
    virtual void onColumnResize(int column);
    virtual void onRowResize(int row);
    virtual void onScrollWin(wxScrollWinEvent& event);
    virtual void onCellEnter(GridCellEvent& event);
    virtual void onCellLeave(GridCellEvent& event);
    virtual void onEditorClosed(wxCloseEvent& event);
    virtual void onViewportNavigationKey(wxNavigationKeyEvent& event);
    virtual wxWindow* createEditor(int row, int column);
    virtual void closeEditorWindow(wxWindow** editor, CloseEditorAction action);
    virtual void destroyEditorWindow(wxWindow* editor, int row, int column);
    virtual void onAutoScroll(int orientation, int direction);
    // Follows the application's focus changes (window that lost it, window that gained it).
    virtual void onFocusChanged(wxWindow* lost, wxWindow* gained);

    void DoEnable(bool enable) override;
    wxSize DoGetBestSize() const override;
    void DoScroll(int x, int y) override;
    wxSize GetSizeAvailableForScrollTarget(const wxSize& size) override;
    bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

    AutoScroller& autoScroller() { return m_autoScroller; }
    const wxBitmap& backBuffer() const { return m_backBuffer; }

    RCPtr<IGridCellRenderer> m_rendererReference;
    IGridCellRenderer* m_renderer = nullptr;
    GuardedPtr<GridHeader> m_columnHeader;
    GuardedPtr<GridHeader> m_rowHeader;
    wxWindow* m_corner = nullptr;
    std::unique_ptr<GridAxis> m_columnAxis;
    std::unique_ptr<GridAxis> m_rowAxis;
    int m_selectionUnit = 0;
    int m_selectionMode = 1;
    int m_editFlags = 0x16;
    bool m_editOpenedByTyping = false;
    SmartColour m_lineColour;
    SmartColour m_alternateRowColour;
    SmartColour m_backgroundColour;
    SmartColour m_textColour;
    SmartColour m_selectionColour;
    SmartColour m_selectionTextColour;
    SmartColour m_disabledBackgroundColour;
    SmartColour m_disabledTextColour;
    SmartColour m_disabledSelectionColour;
    SmartColour m_disabledSelectionTextColour;
    bool m_alternateRows = false;
    int m_stretchColumn = -1;
    // Set while the stretch column is fitted: its own resize relayouts the grid.
    bool m_fittingStretch = false;
    int m_updateLockCount = 0;
    bool m_leftDragging = false;
    bool m_mouseCaptured = false;
    bool m_resizingColumn = false;
    bool m_resizingRow = false;
    int m_resizeIndex = -1;
    int m_resizeStartPosition = -1;
    int m_resizeStartSize = 0;
    int m_lastScrollX = 0;
    int m_lastScrollY = 0;
    wxWindow* m_editor = nullptr;
    bool m_moveAfterReturn = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_toolTipRow = -1;
    int m_toolTipColumn = -1;
    bool m_fullRepaint = true;
    ModelSelection m_dirtyCells;
    wxBitmap m_backBuffer;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    bool m_toolTips = true;
    bool m_rowHeightFollowsFont = false;
    bool m_plainUnfocusedSelection = false;
    bool m_ellipsize = false;
    bool m_closeEditorOnFocusLoss = false;
    // How an editor closes when the focus leaves the grid.
    CloseEditorAction m_focusLossAction = CloseEditorAction::Cancel;
    bool m_focusInside = false;
    bool m_movedInSinceFocus = false;
    bool m_dimUnfocusedSelection = true;
    bool m_deleteKeys = true;
    int m_defaultAlignment = 0;
    std::vector<int> m_columnAlignments;
    int m_verticalAlignment = 0;
    int m_clickColumn = -1;
    int m_clickRow = -1;
    int m_clickPending = -1;
    int m_hoverRow = -1;
    int m_hoverColumn = -1;
    bool m_hotTracking = false;
    ModelSelection m_selection;
    ModelSelection m_rootSelection;
    bool m_autoScroll = false;
    AutoScroller m_autoScroller;
    std::unique_ptr<wxMouseEvent> m_savedDragEvent;
    bool m_dragging = false;
    int m_dragRow = -1;
    int m_dragColumn = -1;
    bool m_disabledLook = true;
    bool m_noScrollBars = false;
    bool m_themedBorder = true;
    bool m_hadFocus = false;
    bool m_clickedCellWasSelected = false;
    bool m_hideNativeScrollBars = false;

private:
    void bindEvents();
    void createColours();
    void observeColours(bool observe);
    void deleteHeader(GuardedPtr<GridHeader>& header);
    void postColumnHeaderSync();
    void postHeaderLayout();
    // Rebuilds the valid image after the buffer grew, keeping what it held.
    void growBackBuffer(int width, int height);
    void shiftBackBuffer(wxDC& dc, int dx, int dy);
    void drawExposedStrips(wxDC& dc, int dx, int dy);
    // The first row and column that reach into `area`, and its last pixel on each axis.
    struct VisibleCells
    {
        int firstRow = 0;
        int firstColumn = 0;
        int right = 0;
        int bottom = 0;
    };
    bool visibleCells(const wxRect& area, VisibleCells* cells) const;
    void drawClippedCell(wxDC& dc, const wxRect& area, int row, int column);
    void releaseViewportCapture();
    void endMouseTracking();
    bool dispatchMouseEvent(GridCellEvent& cell, wxMouseEvent& event, int x, int y);
    void findResizeBoundary(int x, int y);
    void detectClick(GridCellEvent& cell, wxMouseEvent& event);
    void trackDrag(GridCellEvent& cell, const wxMouseEvent& event, int x, int y);
    void trackResize(int x, int y);
    void trackAutoScrollDrag(GridCellEvent& cell, const wxMouseEvent& event);
    void stopAutoScroll();
    static void autoScrollStep(void* grid, const wxPoint& position, int orientation, int direction);
    bool nearLastDoubleClick(const wxMouseEvent& event) const;
    static bool isNavigationKey(int key);
    static bool startsTyping(const wxKeyEvent& event);
    void navigateFromGrid(bool forward);
    void replayKeyIntoEditor(const wxKeyEvent& event);

    GridViewport* m_viewport = nullptr;
    // The scratch image a scroll shifts the buffer through.
    wxBitmap m_shiftBuffer;
    // The part of the back buffer holding the current picture.
    wxSize m_validSize;
    wxPoint m_lastEmittedScroll;
};

} // namespace ulvo::gui::wx
