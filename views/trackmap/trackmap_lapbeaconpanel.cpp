/*
 * Edits one beacon in a row of controls and reports edits and picks through two signals. A held
 * copy of the beacon is the source of truth: setBeacon() copies it into the controls, and a user
 * edit copies the controls back before the changed signal goes out. Selection is a flag and a
 * colour here; deciding which panel is selected is left to the listener.
 */
#include "trackmap_lapbeaconpanel.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace ryn
{

LapBeaconPanel::LapBeaconPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_image = new wxStaticBitmap(this, wxID_ANY, wxBitmap());
    m_position = new wxStaticText(this, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize);
    m_split = new wxCheckBox(this, wxID_ANY, ulvo::translate(L"Split"));
    m_rangeOn = new wxCheckBox(this, wxID_ANY, ulvo::translate(L"Range [m]"));
    m_range = new wxSpinCtrlDouble(this, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                   0.1, 10000.0, 50.0, 1.0);
    m_windowOn = new wxCheckBox(this, wxID_ANY, ulvo::translate(L"Window [s]"));
    m_window = new wxSpinCtrlDouble(this, wxID_ANY, L"", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                    0.0, 3600.0, 1.0, 0.1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_image, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    row->Add(m_position, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* grid = new wxFlexGridSizer(2, 3, 3);
    grid->Add(m_split, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    grid->Add(m_rangeOn, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_range, 0, wxEXPAND);
    grid->Add(m_windowOn, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_window, 0, wxEXPAND);
    row->Add(grid, 0, wxALL, 4);
    SetSizer(row);

    for (wxCheckBox* box : {m_split, m_rangeOn, m_windowOn})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { onValueChanged(); });
    for (wxSpinCtrlDouble* spin : {m_range, m_window})
        spin->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { onValueChanged(); });
    // Mouse events do not travel up to the parent window in wxWidgets, so the label and the
    // picture need the same handler as the panel itself. Skipping the event keeps the normal
    // handling of the press.
    auto pick = [this](wxMouseEvent& event)
    {
        m_picked(this);
        event.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, pick);
    m_position->Bind(wxEVT_LEFT_DOWN, pick);
    m_image->Bind(wxEVT_LEFT_DOWN, pick);
    // Focus events from children do travel up, so tabbing or clicking into a spin control or check
    // box also picks this beacon.
    Bind(wxEVT_CHILD_FOCUS,
         [this](wxChildFocusEvent& event)
         {
             m_picked(this);
             event.Skip();
         });
    updateImageAndEnabling();
}

// Sets the controls by code, which raises no change events in wxWidgets, so the changed signal
// stays silent and the caller decides whether to recalculate.
void LapBeaconPanel::setBeacon(const GpsLapBeacon& beacon)
{
    m_beacon = beacon;
    m_position->SetLabel(ulvo::geo::formatLatitude(beacon.geo.y) + L"\n" +
                         ulvo::geo::formatLongitude(beacon.geo.x));
    m_split->SetValue(beacon.isSplit);
    m_rangeOn->SetValue(beacon.rangeMetresEnabled);
    m_range->SetValue(beacon.rangeMetres);
    m_windowOn->SetValue(beacon.windowEnabled);
    m_window->SetValue(double(beacon.window.count()) / 1e9);
    updateImageAndEnabling();
    Layout();
}

// Reads all five editable values back at once, whichever control fired. The position has no
// control and stays as setBeacon() left it. The copy must be complete before the signal, because
// listeners read it through beacon().
void LapBeaconPanel::onValueChanged()
{
    m_beacon.isSplit = m_split->GetValue();
    m_beacon.rangeMetresEnabled = m_rangeOn->GetValue();
    m_beacon.rangeMetres = m_range->GetValue();
    m_beacon.windowEnabled = m_windowOn->GetValue();
    m_beacon.window = TimeValue(std::int64_t(m_window->GetValue() * 1e9));
    updateImageAndEnabling();
    m_changed(this);
}

void LapBeaconPanel::updateImageAndEnabling()
{
    m_image->SetBitmap(
        ulvo::gui::wx::ThemedPngIcon(m_beacon.isSplit ? L"split.png" : L"lap.png").getBitmap(this));
    // A value without its tick stays in the beacon and on view but cannot be edited.
    m_range->Enable(m_rangeOn->GetValue());
    m_window->Enable(m_windowOn->GetValue());
}

// Returns early if nothing changes, which spares a repaint when the dialog goes over all its
// panels for one pick.
void LapBeaconPanel::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // The midpoint of two colour components, so the selection is a softened highlight on which the
    // text stays readable: 240 and 51 give 146.
    auto half = [](int a, int b) { return a + (b - a) / 2; };
    SetBackgroundColour(selected ? wxColour(half(face.Red(), light.Red()), half(face.Green(), light.Green()),
                                            half(face.Blue(), light.Blue()))
                                 : face);
    Refresh();
}

} // namespace ryn
