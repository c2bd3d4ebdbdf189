/*
 * Loads the autofill settings into editable controls and writes them back in accept(). The
 * constructor reads a Settings object from the store and copies it into the item model and two
 * check boxes; the grid edits that model, which also serves as its editor factory. accept()
 * gathers the three parts into a new Settings object, stores it and hands over to the base class.
 */
#include "notes_autofilldialog.h"

#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <wx/sizer.h>

// A null store selects the user settings. Only a reference is kept, so the store must outlive the
// dialog.
NotesAutoFill::SetingsDialog::SetingsDialog(wxWindow* parent, ulvo::ISettings* store)
    : Dialog(parent, ulvo::translate(L"Notes Autofill Settings"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_store(store != nullptr ? *store : NotesAutoFill::userSettings())
{
    m_items.traits().owner = ulvo::GuardedPtr<ulvo::GuardedObject>(this);
    Settings settings;
    settings.loadOptions(m_store);
    m_items.assign(settings.items);

    m_enabled = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Enable Autofill"));
    m_enabled->SetValue(settings.enabled);
    m_overwrite = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Overwrite existing values"));
    m_overwrite->SetValue(settings.overwrite);

    m_grid = new ulvo::gui::wx::ModelGridAuto(this);
    m_grid->setModel(&m_items);
    m_grid->setEditorFactory(&m_items);
    ulvo::gui::wx::AttachHeaderView(*m_grid);
    m_grid->setFixedAxisSize(static_cast<float>(GetCharHeight() + 8));
    m_grid->setGridLineWidth(1);

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_enabled, 0, wxEXPAND | wxBOTTOM, spacing);
    column->Add(m_overwrite, 0, wxEXPAND | wxBOTTOM, spacing);
    column->Add(m_grid, 1, wxEXPAND | wxBOTTOM, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(400, 600)));
    CentreOnParent();
}

NotesAutoFill::SetingsDialog::~SetingsDialog()
{
    // m_items is destroyed before the base class destroys the child windows, so the grid must let
    // go of its model and editor factory here or be left with dangling pointers.
    m_grid->setModel(nullptr);
    m_grid->setEditorFactory(nullptr);
}

void NotesAutoFill::SetingsDialog::accept()
{
    // The commit comes before the items are read; a value still in an open editor could otherwise
    // be missing from them.
    m_grid->closeEditor(ulvo::CloseEditorAction::Commit);
    Settings settings;
    settings.items.assign(m_items.elements().begin(), m_items.elements().end());
    settings.enabled = m_enabled->GetValue();
    settings.overwrite = m_overwrite->GetValue();
    settings.storeOptions(m_store);
    Dialog::accept();
}
