#include "logwindow_snapsetupdialog.h"

#include "project_appproject.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

SnapSetupDialog::SnapSetupDialog(wxWindow* parent, AppProject* project)
    : Dialog(parent, ulvo::translate(L"Snap Setup"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(project)
{
    const ryn::SnapSettings& settings = project->snapSettings();
    m_enabled = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Enabled"));
    m_enabled->SetValue(settings.isEnabled());
    m_mode = new ulvo::gui::wx::DataBoundComboBox<ryn::SnapMode>(this);
    for (const auto& [name, value] : ryn::snapModeNames().labelEntries())
        m_mode->Append(ulvo::translate(name), value);
    m_mode->selectValue(settings.mode());
    m_mode->SetMinSize(wxSize(
        m_mode->GetTextExtent(L"FastestRate").x + ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(48, 0)).x, -1));
    const int subdivisions =
        static_cast<int>(std::min<std::uint32_t>(settings.divisor() - 1, kMaxSubdivisions));
    m_subdivisions = new ulvo::gui::wx::SpinBox(this, 0, kMaxSubdivisions, subdivisions, wxALIGN_RIGHT);

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Settings")), 0, wxEXPAND | wxALL,
                spacing);
    auto* rows = new wxFlexGridSizer(2, spacing, spacing);
    rows->AddGrowableCol(1);
    rows->Add(m_enabled, 0, wxALIGN_CENTER_VERTICAL);
    rows->AddSpacer(0);
    rows->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Mode")), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_mode, 1, wxEXPAND);
    rows->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Snap Subdivisions")), 0,
              wxALIGN_CENTER_VERTICAL);
    rows->Add(m_subdivisions, 1, wxEXPAND);
    column->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * spacing);
    column->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);
    buttons->Add(ok);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(column);
    CentreOnParent(wxBOTH);

    m_enabled->clicked.connect(this, [this](bool) { apply(); });
    m_mode->valueChanged.connect(this, [this](const ulvo::String&) { apply(); });
    m_subdivisions->valueChanged.connect(this, [this](int) { apply(); });
    ok->clicked.connect(this, [this] { accept(); });
}

void SnapSetupDialog::apply()
{
    AppProject* project = m_project.get();
    if (project == nullptr)
        return;
    AppProject::SnapSettings snap = project->snap();
    snap.enabled = m_enabled->GetValue();
    if (const auto mode = ryn::snapModeNames().findNoCase(m_mode->itemText(m_mode->GetSelection())))
        snap.mode = static_cast<std::int32_t>(*mode);
    const int subdivisions = m_subdivisions->GetValue();
    snap.divisor = subdivisions < 0 ? 1u : static_cast<std::uint32_t>(subdivisions) + 1u;
    // Storing refreshes the frame's snap mark.
    project->setSnapSettings(snap);
    project->setModified();
}
