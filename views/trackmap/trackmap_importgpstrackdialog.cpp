/*
 * Shows what an import file holds and turns the user's ticks into changes to a track.
 * setImportData keeps the data and fills the list; applyToTrack later passes that same data on
 * with the row flags and the waypoint choice. The dialog itself changes no track until
 * applyToTrack is called.
 */
#include "trackmap_importgpstrackdialog.h"

#include "track_gpsimport.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/checklst.h>
#include <wx/sizer.h>

namespace ryn
{

ImportGPSTrackDialog::ImportGPSTrackDialog(wxWindow* parent, const wxString& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_name = new ulvo::gui::wx::Label(this, L" ");
    m_description = new ulvo::gui::wx::TextEdit(this, L"", wxTE_MULTILINE | wxTE_READONLY);
    m_waypoints = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Waypoints"));
    m_waypoints->SetValue(true);
    m_rows = new wxCheckListBox(this, wxID_ANY);

    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto heading = [&](const wchar_t* text)
    {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(text)), 0,
                    wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    };
    heading(L"Information");
    column->Add(m_name, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_description, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    heading(L"Options");
    column->Add(m_waypoints, 0, wxALL, spacing);
    heading(L"Routes / Tracks");
    // The list gets two parts of the spare height and the description one, so resizing favours the
    // routes and tracks.
    column->Add(m_rows, 2, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxLEFT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    SetSize(wxSize(400, 600));
    Centre();
}

void ImportGPSTrackDialog::setImportData(const GPSImportDataPtr& data)
{
    // The data is kept for applyToTrack. Null data empties the list and makes applyToTrack do
    // nothing.
    m_data = data;
    m_rows->Clear();
    if (!m_data)
        return;
    m_name->SetLabel(m_data->name.empty() ? ulvo::String(L" ") : m_data->name);
    m_description->ChangeValue(m_data->description);
    // The row number is the only link between a tick and its route or track, so this order must
    // match the one the import code expects. With 2 routes and 3 tracks, rows 0 and 1 are routes
    // and row 3 is the second track.
    for (const auto& route : m_data->routes)
        m_rows->Append(ulvo::translate(L"Route: ") + route->name);
    for (const auto& track : m_data->tracks)
        m_rows->Append(ulvo::translate(L"Track: ") + track->name);
    // An empty list has no row 0 to check.
    if (m_rows->GetCount() > 0)
        m_rows->Check(0);
}

void ImportGPSTrackDialog::applyToTrack(Track& track) const
{
    // The qualifier is required: inside the class the plain name finds this member, which hides
    // the free function with four parameters.
    if (m_data)
        ryn::applyToTrack(*m_data, chosenRows(), m_waypoints->GetValue(), track);
}

std::vector<bool> ImportGPSTrackDialog::chosenRows() const
{
    // Sized to the list, so an empty list gives an empty vector and index n is row n.
    std::vector<bool> chosen(m_rows->GetCount());
    for (unsigned row = 0; row < m_rows->GetCount(); ++row)
        chosen[row] = m_rows->IsChecked(row);
    return chosen;
}

} // namespace ryn
