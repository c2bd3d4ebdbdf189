#include "logwindow_configdialog.h"

#include "logwindow_view.h"

#include "config_laneconfigpanel.h"
#include "config_optionspanel.h"
#include "project_appproject.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/sizer.h>

namespace
{

constexpr const char* kGeometryKey = "LogViewConfigDialog/geometry";

} // namespace

LogViewConfigDialog::LogViewConfigDialog(LogView* view)
    : Dialog(view, ulvo::translate(L"Configure Log View"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_view(view)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_title = new ulvo::gui::wx::TextEdit(this, view->getTitle());
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_lanes = new ryn::LogLaneConfigPanel(m_tabs, &view->engine());
    m_options = new ryn::LogViewOptionsPanel(m_tabs, &view->engine());
    m_palette = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(ulvo::String(L"palette.png")),
                                          ulvo::translate(L"Palette"));
    ulvo::gui::wx::PageInfo lanes;
    lanes.title = ulvo::translate(L"Lanes");
    m_tabs->addPage(m_lanes, lanes);
    ulvo::gui::wx::PageInfo options;
    options.title = ulvo::translate(L"Options");
    m_tabs->addPage(m_options, options);
    m_tabs->Layout();

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Title")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(titleRow, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_tabs, 1, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_palette);
    buttons->AddStretchSpacer();
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    wxSize size = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(700, 500));
    size.IncTo(wxSize(m_lanes->openingWidth() + 2 * spacing, 0));
    SetSize(size);
    if (wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        top != nullptr && top != this)
        SetPosition(top->GetScreenRect().GetPosition() + (top->GetSize() - GetSize()) / 2);

    m_palette->clicked.connect(this,
                               [this]
                               {
                                   if (AppProject* project = m_view->project())
                                       project->showPaletteDialog();
                               });
    m_title->textChanged.connect(this,
                                 [this](const ulvo::String& text)
                                 {
                                     if (!m_updatingTitle)
                                         m_view->setTitle(text);
                                 });
    m_titleChanged = view->titleChanged.connect(this,
                                                [this](const ulvo::String& title)
                                                {
                                                    if (m_title->GetValue() == title)
                                                        return;
                                                    m_updatingTitle = true;
                                                    m_title->setText(title);
                                                    m_updatingTitle = false;
                                                });
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app != nullptr && app->settings() != nullptr)
        ulvo::loadSettingsProperties(windowState(), *app->settings());
    // The stored or default size is the whole window's; once the window manager's frame is
    // known the title bar comes out of it, which must not cut off the last row.
    SetMinClientSize(GetSizer()->CalcMin());
}

LogViewConfigDialog::~LogViewConfigDialog()
{
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app != nullptr && app->settings() != nullptr)
        ulvo::saveSettingsProperties(windowState(), *app->settings());
}

ulvo::SettingsProperties LogViewConfigDialog::windowState()
{
    ulvo::SettingsProperties properties{ulvo::gui::wx::GeometrySetting(kGeometryKey, this)};
    m_lanes->addSettingsProperties(properties);
    return properties;
}

void LogViewConfigDialog::refreshLanes()
{
    m_lanes->refresh();
}

void LogViewConfigDialog::accept()
{
    Close(false);
}

void LogViewConfigDialog::onClose(wxCloseEvent&)
{
    Destroy();
}
