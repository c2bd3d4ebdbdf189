#pragma once
// The grid in which a table is seen and edited: it shows the model through an oriented proxy,
// colours each cell by its value, keeps a weighted selection in model coordinates on which the
// model's edits work, and runs the table keyboard.
#include "tableedit_kbdcontroller.h"
#include "tableedit_kbddelegate.h"

#include "table_metamodelproxy.h"
#include "table_metaselection.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_smartgradient.h"

#include <functional>

class MetaModelView;

enum MetaGridStyle : int
{
    MetaGridStyleDisplayAxes = 1,
    MetaGridStyleGradient = 2,
    MetaGridStyleAutoSize = 4,
};

// The largest point size whose text fits a cell, from the minimum up, one below the first that
// fills it; never above 50, and one below a maximum that is set (> 0).
int fittingFontSize(int minimum, int maximum, int cellWidth, int cellHeight,
                    const std::function<wxSize(int pointSize)>& measure);

class MetaGrid : public ulvo::gui::wx::AbstractModelGrid, public IKbdDelegate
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
    void setSelectionOpacity(double opacity);
    void setMinFontSize(int size);
    void setMaxFontSize(int size);
    int fontSize() const { return m_fontSize; }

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

    void onKeyDown(wxKeyEvent& event) override;

protected:
    void onSize(wxSizeEvent& event) override;
    wxSize DoGetBestSize() const override;

private:
    void syncSelectionFromModel();
    void notifyOwningView();
    void moveValues(int dx, int dy);
    void bindProxy();
    void autoSizeFont();
    void applyFontSize(int size);
    void updateMinimumCellSize();
    wxSize measure(wxDC& dc, const ulvo::String& text, int pointSize) const;
    int selectedCellCount() const;

    int m_style = 0;
    int m_orientation = ModelOrientNormal;
    MetaModelView* m_owningView = nullptr;
    ulvo::GuardedPtr<IMetaModel> m_model;
    MetaModelProxy m_proxy;
    MetaSelection m_metaSelection;
    ulvo::gui::wx::SmartGradient m_cellGradient;
    KbdController m_keyboard;
    bool m_handingOver = false;
    bool m_syncing = false;
    double m_selectionOpacity = 0.75;
    int m_fontSize = 9;
    int m_minFontSize = 7;
    int m_maxFontSize = 0;
    // What the font size was last fitted for.
    ulvo::String m_fittedSample;
    wxSize m_fittedCell;
};
