/*
 * The editor keeps the waypoints in a table model shown by a generic grid, and the table's change
 * signal is passed on as waypointsChanged with the full list. The dialog wraps that editor, keeps
 * the list it was given as the saved state, and compares against it when the user cancels.
 * Programmatic loading is silent, so the dialog reports by hand when it puts the saved list back.
 */
#include "trackmap_gpswaypointsdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

GpsWaypointsEditor::GpsWaypointsEditor(wxWindow* parent)
    : Panel(parent, 0), m_editor(std::make_unique<ulvo::gui::wx::GenericModelEditor>())
{
    using ulvo::gui::wx::GenericModelEditor;
    wxBoxSizer* grid =
        m_editor->create(this, GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                                   GenericModelEditor::kUpButton | GenericModelEditor::kDownButton |
                                   GenericModelEditor::kHeader);
    m_editor->setModel(&m_table);
    m_editor->setCellRenderer(m_table.createRenderer());
    m_editor->stretchLastColumn();
    // The generic editor's own add only ends an edit; the row is placed here.
    m_editor->addButton()->clicked.connect(this, [this] { addWaypoint(); });
    // Grid edits and added rows alike reach listeners through this one connection, so addWaypoint
    // need not report anything itself.
    m_table.changedSignal().connect(this, [this](auto&&...) { emitWaypointsChanged(); });
    SetSizer(grid);
}

GpsWaypointsEditor::~GpsWaypointsEditor()
{
    // Runs before the members are destroyed, so the grid editor lets go of m_table while the table
    // still exists.
    m_editor->setModel(nullptr);
}

void GpsWaypointsEditor::setWaypoints(const std::vector<GpsWaypoint>& waypoints)
{
    // Each append or removal below would otherwise send out a half-loaded list. The block lasts
    // until the method returns.
    const ulvo::SignalBlocker quiet(waypointsChanged);
    const int wanted = int(waypoints.size());
    // Existing rows are overwritten in place and only the difference in length is removed or
    // appended. Going from three rows to two rewrites rows 0 and 1 and removes row 2.
    for (int row = 0; row < std::min(wanted, m_table.count()); ++row)
        m_table.element(row) = waypoints[std::size_t(row)];
    while (m_table.count() > wanted)
        m_table.removeAt(m_table.count() - 1);
    for (int row = m_table.count(); row < wanted; ++row)
        m_table.append(waypoints[std::size_t(row)]);
    // Tells the grid about the rows overwritten through element(), while the outward signal is
    // still blocked.
    m_table.notifyAllChanged();
}

std::vector<GpsWaypoint> GpsWaypointsEditor::waypoints() const
{
    return {m_table.elements().begin(), m_table.elements().end()};
}

void GpsWaypointsEditor::addWaypoint()
{
    // With two rows, the next one is "Waypoint 1" at index 1, between Start and End. With three
    // rows it is "Waypoint 2" at index 2, so the last row stays last.
    const int rows = m_table.count();
    if (rows == 0)
        m_table.append({ulvo::translate(L"Start"), m_currentPosition});
    else if (rows == 1)
        m_table.append({ulvo::translate(L"End"), m_currentPosition});
    else
        m_table.insert(
            rows - 1,
            {ulvo::String(ulvo::translate(L"Waypoint %0").arg(ulvo::String::Format(L"%d", rows - 1))),
             m_currentPosition});
}

void GpsWaypointsEditor::emitWaypointsChanged()
{
    waypointsChanged(waypoints());
}

GpsWaypointsDialog::GpsWaypointsDialog(wxWindow* parent, const wxString& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_position = new ulvo::gui::wx::Label(this, L" ");
    m_editor = new GpsWaypointsEditor(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_position, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_editor, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxLEFT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    SetSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 600), ulvo::gui::wx::ScaleForDpi(this, 400)));
    setCurrentPosition(ulvo::GeoPointZ());
    Centre();
}

void GpsWaypointsDialog::setWaypoints(const std::vector<GpsWaypoint>& waypoints)
{
    // confirmDiscard passes m_saved itself, and then there is nothing to copy.
    if (&waypoints != &m_saved)
        m_saved = waypoints;
    m_editor->setWaypoints(m_saved);
}

void GpsWaypointsDialog::setCurrentPosition(const ulvo::GeoPointZ& position)
{
    m_currentPosition = position;
    m_position->SetLabel(ulvo::translate(L"Current Position: ") + ulvo::geo::formatLatitude(position.y) +
                         L" " + ulvo::geo::formatLongitude(position.x));
    // The editor needs its own copy, since rows added from now on take this position.
    m_editor->setCurrentPosition(position);
}

bool GpsWaypointsDialog::confirmDiscard()
{
    // The lists are compared by content, so an edit that was changed back by hand raises no
    // question.
    if (m_editor->waypoints() == m_saved)
        return true;
    if (ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"Lose changes to waypoints?"),
                                             wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
        return false;
    // Loading the saved list is silent, yet listeners have already followed the edits live. The
    // explicit emit brings them back to the saved waypoints.
    setWaypoints(m_saved);
    m_editor->emitWaypointsChanged();
    return true;
}

void GpsWaypointsDialog::reject()
{
    // Answering anything but Yes keeps the dialog open with the edits intact.
    if (confirmDiscard())
        finish(m_rejectCode);
}

} // namespace ryn
