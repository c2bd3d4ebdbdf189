/*
 * Lets a model grid act as the drop-down of a combo box. The base class holds the logic; the
 * derived panel creates the grid, hands it over with attach and feeds in the mouse events. attach
 * has to come first, since the other methods use m_grid unchecked. Pointer motion selects a row in
 * the grid and records it in m_hoverIndex, and a button release passes that index to choose, which
 * closes the drop-down, selects, stores m_valueIndex and emits valueChosen.
 */
#include "ulvo_gui_wx_modelgridcombopopup.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_model.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

// Shared by every grid drop-down, so a high-resolution wheel scrolls per whole notch.
int gridPopupWheelRemainder = 0;

} // namespace

ModelGridComboPopupBase::~ModelGridComboPopupBase() = default;

void ModelGridComboPopupBase::attach(ModelGridComboPopup* panel, ModelGrid* grid)
{
    m_panel = panel;
    m_grid = grid;
}

void ModelGridComboPopupBase::Init()
{
    m_valueIndex = ModelIndex();
    m_hoverIndex = ModelIndex();
}

bool ModelGridComboPopupBase::Create(wxWindow* parent)
{
    // The panel already exists, hidden, as a child of the window given to its constructor; here it
    // moves into the popup window.
    m_panel->Reparent(parent);
    m_panel->Show();
    return true;
}

wxWindow* ModelGridComboPopupBase::GetControl()
{
    return m_panel;
}

ModelIndex ModelGridComboPopupBase::currentIndex() const
{
    return m_grid->selection().current();
}

wxString ModelGridComboPopupBase::GetStringValue() const
{
    const ModelIndex current = currentIndex();
    if (!current.isValid())
        return wxString();
    return m_grid->cellText(current.row(), std::max(0, current.column()));
}

void ModelGridComboPopupBase::SetStringValue(const wxString& text)
{
    Model* model = m_grid->model();
    // The same text apart from ASCII case keeps the current row. If rows 2 and 6 both read Copy
    // and 6 is selected, a search could land on 2 instead.
    if (!model || String(text).toLowerAscii() == String(GetStringValue()).toLowerAscii())
        return;
    const ModelIndex found = model->find(text, RoleText, true);
    if (found.isValid() && !(found == currentIndex()))
        m_grid->setSelection(ModelSelection(found));
}

void ModelGridComboPopupBase::PaintComboControl(wxDC& dc, const wxRect& rect)
{
    if (m_paintCombo && m_combo->HasFlag(wxCB_READONLY))
    {
        m_combo->PrepareBackground(dc, rect, 0);
        m_paintCombo(dc, rect);
        return;
    }
    wxComboPopup::PaintComboControl(dc, rect);
}

// A best size of 180 by 300 with a minimum width of 150 gives a width of 182. At a scale of 1 the
// height wants 316, cut to 200 if that is preferred and the maximum is 600. A preferred height
// below 16, or not under the maximum, is ignored.
wxSize ModelGridComboPopupBase::GetAdjustedSize(int minWidth, int preferredHeight, int maxHeight)
{
    m_grid->InvalidateBestSize();
    const wxSize best = m_grid->GetBestSize();
    const int width = std::max(minWidth, best.x + 2);
    const int limit = (preferredHeight >= 16 && preferredHeight < maxHeight) ? preferredHeight : maxHeight;
    const int height = std::min(best.y + static_cast<int>(ScaleForDpi(m_grid, 16)), limit);
    return wxSize(width, height);
}

void ModelGridComboPopupBase::trackHover(const wxPoint& gridPoint)
{
    wxWindow* inner = m_grid->viewport();
    const wxPoint point = inner->ScreenToClient(m_grid->ClientToScreen(gridPoint));
    const ModelIndex index = m_grid->indexAtClientPoint(point.x, point.y);
    // Off the rows the last highlight stays, and with it the row that a release picks.
    if (!index.isValid())
        return;
    m_grid->setSelection(ModelSelection(index));
    m_hoverIndex = currentIndex();
}

void ModelGridComboPopupBase::chooseHovered()
{
    choose(m_hoverIndex);
}

void ModelGridComboPopupBase::choose(const ModelIndex& index)
{
    Dismiss();
    if (index.isValid())
        m_grid->setSelection(ModelSelection(index));
    else
        m_grid->setSelection(ModelSelection());
    // Stored before the signal, so receivers read the new valueIndex. An invalid index clears the
    // selection and is announced too.
    m_valueIndex = index;
    valueChosen();
}

void ModelGridComboPopupBase::scrollByWheel(const wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (delta <= 0)
        return;
    gridPopupWheelRemainder += event.GetWheelRotation();
    if (std::abs(gridPopupWheelRemainder) < delta)
        return;
    // A sum of -250 with a delta of 120 scrolls 2 lines down and leaves -10.
    const int notches = gridPopupWheelRemainder / delta;
    gridPopupWheelRemainder %= delta;
    m_grid->ScrollLines(-notches);
}

// ---------------------------------------------------------------------------------------------

ModelGridComboPopup::ModelGridComboPopup(wxWindow* parent) : Panel(parent, 0)
{
    Hide();
    auto* grid = new ModelGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    SetSizer(sizer);
    grid->SetExtraStyle(grid->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    grid->clearPlainUnfocusedSelection();
    grid->Refresh();
    attach(this, grid);

    // Mouse motion and clicks do not travel from a child window to its parent, so both the grid
    // and its viewport are bound.
    grid->Bind(wxEVT_MOTION, &ModelGridComboPopup::onGridMotion, this);
    grid->Bind(wxEVT_LEFT_UP, &ModelGridComboPopup::onLeftUp, this);
    grid->Bind(wxEVT_KEY_UP, [](wxKeyEvent& event) { event.Skip(); });
    wxWindow* inner = grid->viewport();
    inner->Bind(wxEVT_MOTION, &ModelGridComboPopup::onInnerMotion, this);
    inner->Bind(wxEVT_LEFT_UP, &ModelGridComboPopup::onLeftUp, this);
    inner->Bind(wxEVT_KEY_UP, [](wxKeyEvent& event) { event.Skip(); });
    inner->Bind(wxEVT_MOUSEWHEEL, &ModelGridComboPopup::onWheel, this);
}

ModelGridComboPopup::~ModelGridComboPopup() = default;

bool ModelGridComboPopup::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    grid()->SetFont(font);
    return changed;
}

void ModelGridComboPopup::onGridMotion(wxMouseEvent& event)
{
    trackHover(event.GetPosition());
    event.Skip();
}

void ModelGridComboPopup::onInnerMotion(wxMouseEvent& event)
{
    auto* inner = static_cast<wxWindow*>(event.GetEventObject());
    // trackHover expects grid coordinates, but the event's are the viewport's.
    trackHover(grid()->ScreenToClient(inner->ClientToScreen(event.GetPosition())));
    event.Skip();
}

void ModelGridComboPopup::onLeftUp(wxMouseEvent&)
{
    chooseHovered();
}

void ModelGridComboPopup::onWheel(wxMouseEvent& event)
{
    // Without Skip, the grid's own wheel handling does not scroll a second time.
    scrollByWheel(event);
}

} // namespace ulvo::gui::wx
