#pragma once
// The grid in which a table is seen and edited: it shows the model through an oriented proxy,
// colours each cell by its value, keeps a weighted selection in model coordinates on which the
// model's edits work, and runs the table keyboard.
#include "tableedit_editorchangenotify.h"
#include "tableedit_gridflags.h"
#include "tableedit_kbdcontroller.h"
#include "tableedit_kbddelegate.h"

#include "table_metamodelproxy.h"
#include "table_metaselection.h"

#include "workspace_archivedwindow.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modeleditor.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_smartgradient.h"

#include <functional>

class AxisHeader;
class AxisHeaderWindow;
class CellEdit;
class MetaModelView;

namespace ulvo
{
class Archive;
}

// The largest point size whose text fits a cell, from the minimum up, one below the first that
// fills it; never above 50, and one below a maximum that is set (> 0).
int fittingFontSize(int minimum, int maximum, int cellWidth, int cellHeight,
                    const std::function<wxSize(int pointSize)>& measure);

class MetaGrid : public ulvo::gui::wx::AbstractModelGrid,
                 public IKbdDelegate,
                 public IEditorChangeNotify,
                 public ulvo::gui::wx::IGradientObserver,
                 public IArchivedWindow
{
public:
    explicit MetaGrid(wxWindow* parent, int style = 0);
    ~MetaGrid() override;

    void setModel(IMetaModel* model);
    IMetaModel* metaModel() const { return m_model.get(); }
    void setOrientation(int flags);
    int orientation() const { return m_orientation; }
    void setStyle(int style);
    int style() const { return m_style; }
    void setOwningView(MetaModelView* view) { m_owningView = view; }
    MetaModelView* owningView() const { return m_owningView; }
    MetaModelProxy* proxy() { return &m_proxy; }
    MetaSelection& metaSelection() { return m_metaSelection; }
    void setCellGradient(const ulvo::gui::wx::SmartGradient& gradient);
    void setAxisGradient(const ulvo::gui::wx::SmartGradient& gradient);
    void setSelectionOpacity(double opacity);
    void setFontSize(int size);
    void setMinFontSize(int size);
    void setMaxFontSize(int size);
    void setAutoFontSize(bool on);
    int fontSize() const { return m_fontSize; }
    int minFontSize() const { return m_minFontSize; }
    int maxFontSize() const { return m_maxFontSize; }
    bool autoFontSize() const { return m_autoFontSize; }
    int decimalPlaces() const { return m_proxy.decimalPlacesOverride(); }
    void setDecimalPlaces(int places);

    // Saved state: style, orientation and the header breadths; the model is not saved.
    void serialize(ulvo::Archive& archive) override;

    // The axis headers; none while an axis is not shown.
    MetaGrid* xHeaderGrid() const;
    MetaGrid* yHeaderGrid() const;
    AxisHeaderWindow* xHeaderWindow() const;
    AxisHeaderWindow* yHeaderWindow() const;
    // The grid the cursor moves to when it leaves this one past its single row or column.
    void setLinkedGrid(MetaGrid* grid) { m_linkedGrid = grid; }
    MetaGrid* linkedGrid() const { return m_linkedGrid; }
    void setForwardHeaderMenu(bool on) { m_forwardHeaderMenu = on; }
    bool forwardsHeaderMenu() const { return m_forwardHeaderMenu; }
    void setHeaderSizing(bool on) { m_headerSizing = on; }
    // The grid's layout with the header sizing and a deferred font fit.
    void relayout();
    void scheduleAutoSize();
    bool Show(bool show = true) override;

    // Selection in model coordinates.
    void setSelection(const ulvo::ModelSelection& selection) override;
    bool moveCurrent(int dx, int dy) override;
    void extendSelection(int dx, int dy) override;
    void clearWeights();
    bool selectEdge(int dx, int dy);
    bool extendToEdge(int dx, int dy);
    void adoptSelection(const MetaSelection& other);
    void selectRows();
    void selectColumns();
    void selectAll();
    void clearAllSelections();
    void interpolateSelection();

    // The in-cell editor over the grid cell, holding the text; the cell's current text is what
    // Escape brings back.
    CellEdit* createCellEditor(wxWindow* parent, const ulvo::ModelIndex& cell, const ulvo::String& text,
                               bool selectAll);

    // The colour rule.
    void cellColours(ulvo::gui::wx::GridCellRenderInfo& info, wxColour* background, wxColour* text) override;
    void drawCell(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;

    // IKbdDelegate
    bool onExtend(int dx, int dy, bool) override;
    bool onMoveCurrent(int dx, int dy, bool) override;
    bool onArrow(int dx, int dy, bool) override;
    bool onMoveValues(int dx, int dy, bool) override;
    bool onExtendToEdge(int dx, int dy, bool) override;
    bool onJumpToEdge(int dx, int dy, bool) override;
    bool onIncrement(int sign, int size, bool real) override;
    bool onClear() override;
    bool onBeginEdit(const ulvo::String& text, wxWindow*& editor) override;
    bool onKey(int key, int modifiers, bool) override;
    bool onNavigate(wxNavigationKeyEvent& event) override;
    wxWindow* window(wxPoint* position) override;

    // IEditorChangeNotify: the edit ends, written unless cancelled, and the grid takes the keys.
    void editorChanged(bool cancelled) override;
    // IGradientObserver: every cell takes its colour again.
    void gradientChanged(ulvo::gui::wx::IGradientSource* source) override;

    void onKeyDown(wxKeyEvent& event) override;
    // Marks the grid for the next animation tick; paints at once only while the user drags in it.
    void refreshAll() override;
    void onViewportPaint() override;
    bool isRepaintPending() const { return m_repaintPending; }

protected:
    void onSize(wxSizeEvent& event) override;
    wxSize DoGetBestSize() const override;

private:
    // The framework's editor request (a double click): the current text, all of it selected.
    class EditorFactory : public ulvo::gui::wx::ModelEditorFactory
    {
    public:
        explicit EditorFactory(MetaGrid& grid) : m_grid(grid) {}
        bool editsRootModel() const override { return false; }
        wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                               const ulvo::gui::wx::ModelEditorStyle& style,
                               ulvo::ModelEditorHost* host) override;

    private:
        MetaGrid& m_grid;
    };

    void onTick();
    void onSettingsChanged();
    void updateHeaders();
    void rebuildHeaders();
    void rebuildHeader(ulvo::RefCountedGuardedPtr<AxisHeader>& header, std::size_t dimension,
                       bool horizontal);
    void removeHeaders();
    void sizeHeaders();
    void clearHeaderSelections();
    void onHeaderSelection(MetaGrid& header);
    void serializeAxis(ulvo::Archive& archive, const wchar_t* key, bool horizontal);
    // The cursor goes into a header or the linked grid; false when there is none that way.
    bool leaveGrid(int dx, int dy);
    void syncSelectionFromModel();
    void notifyOwningView();
    void moveValues(int dx, int dy);
    void bindProxy();
    void autoSizeFont();
    void applyFontSize(int size);
    void updateMinimumCellSize();
    wxSize measure(wxDC& dc, const ulvo::String& text, int pointSize) const;
    int selectedCellCount() const;

    EditorFactory m_editorFactory{*this};
    ulvo::RefCountedGuardedPtr<AxisHeader> m_xHeader;
    ulvo::RefCountedGuardedPtr<AxisHeader> m_yHeader;
    // The x header's row height and the y header's column width, kept while a header is away.
    int m_xBreadth = -1;
    int m_yBreadth = -1;
    wxSize m_headersSizedFor;
    bool m_hasXAxis = false;
    bool m_hasYAxis = false;
    MetaGrid* m_linkedGrid = nullptr;
    bool m_forwardHeaderMenu = true;
    bool m_headerSizing = true;
    bool m_autoFontSize = true;
    bool m_autoSizePending = false;
    bool m_invalidatePending = false;
    bool m_repaintPending = false;
    ulvo::gui::wx::SmartGradient m_axisGradient;
    ulvo::Signal0 m_autoSizeSignal;
    ulvo::Signal0 m_headerLayoutSignal;
    int m_style = 0;
    int m_orientation = ModelOrientNormal;
    MetaModelView* m_owningView = nullptr;
    ulvo::GuardedPtr<IMetaModel> m_model;
    MetaModelProxy m_proxy;
    MetaSelection m_metaSelection;
    ulvo::gui::wx::SmartGradient m_cellGradient;
    // Watched only, so that a changed cell background preference repaints the grid.
    ulvo::gui::wx::SmartColour m_cellBackgroundWatch{ulvo::String(L"Preferences/GridBackground")};
    KbdController m_keyboard;
    bool m_handingOver = false;
    bool m_syncing = false;
    double m_selectionOpacity = 0.75;
    // Default and 0 follow the user settings.
    ColourMode m_colourModeOverride = ColourModeDefault;
    int m_textContrastOverride = 0;
    int m_fontSize = 9;
    int m_minFontSize = 7;
    int m_maxFontSize = 0;
    // What the font size was last fitted for.
    ulvo::String m_fittedSample;
    wxSize m_fittedCell;
};
