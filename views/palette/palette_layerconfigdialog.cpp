/*
 * Puts the layer panel and an OK button into a resizable window that remembers its placement. The
 * constructor builds the layout, sets a default size and then loads the stored geometry. onClose()
 * writes that geometry back through the same settings list before the base dialog handles the
 * event.
 */
#include "palette_layerconfigdialog.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Before any window is made: a window half built when the constructor throws would outlive it.
wxWindow* parentOnceAppIsThere(wxWindow* parent)
{
    ulvo::gui::wx::App::require();
    return parent;
}

} // namespace

LayerConfigDialog::LayerConfigDialog(wxWindow* parent, Layers& layers)
    : Dialog(parentOnceAppIsThere(parent), ulvo::translate(L"Layer Appearance"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    m_panel = new LayerConfigPanel(this, layers);
    m_ok = ulvo::gui::wx::CreateOkButton(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_ok, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND);
    column->AddSpacer(5);
    column->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    // Has to precede the loading below, or this default would override the stored size.
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 400)));
    m_settings.push_back(ulvo::gui::wx::GeometrySetting(L"LayerConfigDialog/geometry", this));
    ulvo::loadSettingsProperties(m_settings);
}

void LayerConfigDialog::onClose(wxCloseEvent& event)
{
    // Saved first, while the window still stands as the user left it; the base handler acts on it
    // afterwards.
    ulvo::saveSettingsProperties(m_settings);
    Dialog::onClose(event);
}

} // namespace ryn
