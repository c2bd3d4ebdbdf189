/*
 * Lays out three channel pickers over one source with OK and Cancel beneath, and copies the
 * selected names into an entry when storeChannels is called.
 */
#include "gauges_radarchannelpicker.h"

#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>

namespace ryn
{

RadarGaugeChannelPicker::RadarGaugeChannelPicker(wxWindow* parent, LogContext* source)
    : Dialog(parent, ulvo::translate(L"Pick Channels"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* section = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Channels"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    const wchar_t* labels[] = {L"X", L"Y", L"Z"};
    // Holds the addresses of the members, so the loop sets m_x, m_y and m_z themselves. The order
    // must match the labels, or a name would be stored under a different axis from the one shown.
    ChannelPicker** pickers[] = {&m_x, &m_y, &m_z};
    for (int axis = 0; axis < 3; ++axis)
    {
        ChannelPicker* picker = new ChannelPicker(this, 0);
        picker->setSource(source);
        // Wide enough for a channel name with its units.
        picker->SetMinSize(wxSize(static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 220)), -1));
        *pickers[axis] = picker;
        grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(labels[axis])), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(picker, 1, wxEXPAND);
    }
    section->Add(grid, 0, wxEXPAND | wxALL, spacing);

    // The base dialog accepts on OK and rejects on Cancel, Escape and the close box.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this), 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer(1);
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    // Also makes the fitted size the minimum, so the resizable window cannot be made smaller than
    // its contents.
    SetSizerAndFit(border);
}

// The pickers are child windows, which wxWidgets destroys with the dialog, so nothing is deleted
// here.
RadarGaugeChannelPicker::~RadarGaugeChannelPicker() = default;

// Reads the pickers at the time of the call, so the dialog must still exist.
void RadarGaugeChannelPicker::storeChannels(RadarGaugeChannelTuple& row) const
{
    row.x = ChannelName(m_x->selectedName());
    row.y = ChannelName(m_y->selectedName());
    row.z = ChannelName(m_z->selectedName());
}

} // namespace ryn
