#pragma once
// The drop-down of the model combo box: a model grid in a panel, one row per choice. The row
// under the pointer is highlighted as it moves, releasing the button picks it, closes the
// drop-down and emits `valueChosen`; the wheel scrolls by whole notches.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelindex.h"
#include "ulvo_signal.h"

#include <wx/combo.h>

#include <functional>

namespace ulvo::gui::wx
{

class ModelGrid;
class ModelGridComboPopup;

// The role through which model combo boxes read and find the texts of rows.
constexpr int kComboTextRole = 17;

class ModelGridComboPopupBase : public wxComboPopup
{
public:
    using PaintCombo = std::function<void(wxDC&, const wxRect&)>;

    ~ModelGridComboPopupBase() override;

    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override;
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;
    void PaintComboControl(wxDC& dc, const wxRect& rect) override;
    wxSize GetAdjustedSize(int minWidth, int preferredHeight, int maxHeight) override;

    ModelGrid* grid() const { return m_grid; }
    // The grid's current index; invalid without one.
    ModelIndex currentIndex() const;
    const ModelIndex& valueIndex() const { return m_valueIndex; }
    const ModelIndex& hoverIndex() const { return m_hoverIndex; }
    void setPaintCombo(PaintCombo paint) { m_paintCombo = std::move(paint); }

    // Highlights the row at a point of the grid.
    void trackHover(const wxPoint& gridPoint);
    // Closes the drop-down and takes the highlighted row as the value.
    void chooseHovered();
    // Closes the drop-down and takes the index as the value.
    void choose(const ModelIndex& index);
    void scrollByWheel(const wxMouseEvent& event);

    Signal0 valueChosen;

protected:
    ModelGridComboPopupBase() = default;
    void attach(ModelGridComboPopup* panel, ModelGrid* grid);

private:
    ModelGridComboPopup* m_panel = nullptr;
    ModelGrid* m_grid = nullptr;
    ModelIndex m_valueIndex;
    ModelIndex m_hoverIndex;
    PaintCombo m_paintCombo;
};

class ModelGridComboPopup : public Panel, public ModelGridComboPopupBase
{
public:
    explicit ModelGridComboPopup(wxWindow* parent);
    ~ModelGridComboPopup() override;

    // The grid measures its rows again in the new font.
    bool SetFont(const wxFont& font) override;

private:
    void onGridMotion(wxMouseEvent& event);
    void onInnerMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
};

} // namespace ulvo::gui::wx
