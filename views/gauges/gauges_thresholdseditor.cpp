/*
 * Lays out the dialog so that the band panel takes all the extra space while the buttons keep
 * their size at the lower right.
 */
#include "gauges_thresholdseditor.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>

namespace ryn
{

GaugeThresholdsEditor::GaugeThresholdsEditor(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Gauge Threshold Markers Editor"),
             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_panel(new GaugeThresholdsPanel(this))
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stretch takes the free width and so pushes both buttons to the right.
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    // Scaled to the window's resolution: at 144 dots per inch this is 750 x 450.
    SetSize(static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 500)),
            static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 300)));
    Centre();
}

} // namespace ryn
