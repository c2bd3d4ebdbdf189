/*
 * Builds the tachometer's settings window and keeps its title field and pages in step with one
 * gauge. Both constructors run the same build, and whether m_view is set then decides where the
 * title is read and written. Edits leave through connected signals, while refresh brings the
 * gauge's state back into the controls. The gauge is held by reference and has to outlive the
 * dialog.
 */
#include "gauges_tachoconfigdialog.h"

#include "gauges_tachoconfiggeneral.h"
#include "gauges_tachoconfigpages.h"
#include "gauges_tachogauge.h"
#include "gauges_tachoview.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

constexpr long kTachoDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

} // namespace

TachoConfigDialog::TachoConfigDialog(wxWindow* parent, TachoGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Tachometer Configuration"), kTachoDialogStyle), m_gauge(gauge)
{
    build();
}

TachoConfigDialog::TachoConfigDialog(TachoView& view)
    : Dialog(&view, ulvo::translate(L"Tachometer Configuration"), kTachoDialogStyle), m_view(&view),
      m_gauge(view.gauge())
{
    build();
}

ulvo::String TachoConfigDialog::currentTitle()
{
    return m_view ? m_view->getTitle() : m_gauge.title();
}

void TachoConfigDialog::build()
{
    // The controls are created with the dialog or the tab control as parent, which deletes them;
    // the members are plain pointers for later access.
    m_title = new ulvo::gui::wx::TextEdit(this, currentTitle());
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    // The two style pages start on the gauge's own style; onEditGlobalSettings can point them
    // elsewhere later.
    TachoStyle& style = m_gauge.renderer().style();
    m_general = new TachoConfigGeneral(m_tabs, m_gauge);
    m_thresholds = new TachoConfigThresholds(m_tabs, m_gauge);
    m_colours = new TachoConfigColours(m_tabs, style);
    m_appearance = new TachoConfigAppearance(m_tabs, style);
    m_background = new TachoConfigBackground(m_tabs, m_gauge);
    const std::pair<wxWindow*, const wchar_t*> pages[] = {{m_general, L"General"},
                                                          {m_thresholds, L"Thesholds"},
                                                          {m_colours, L"Colours"},
                                                          {m_appearance, L"Appearance"},
                                                          {m_background, L"Background"}};
    for (const auto& [page, label] : pages)
        m_tabs->addPage(page, {ulvo::translate(label), {}});
    m_tabs->Layout();
    m_editGlobal = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Edit Global Settings"));
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Title")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(titleRow, 0, wxEXPAND | wxBOTTOM, spacing);
    // Only the tabs have a vertical proportion, so the height gained by resizing the dialog goes
    // to the pages while the title and bottom rows keep theirs.
    column->Add(m_tabs, 1, wxEXPAND | wxBOTTOM, spacing);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_editGlobal, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer(1);
    bottom->Add(ok, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(bottom, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    // The window takes over the sizers, and the fitted size also becomes the smallest the user can
    // shrink it to.
    SetSizerAndFit(border);

    m_title->textChanged.connect(this, [this](const ulvo::String& text) { onTitleEdited(text); });
    // A title changed elsewhere comes back into the field this way. In gauge mode there is no such
    // connection here, and refresh reloads the title.
    if (m_view)
        m_view->titleChanged.connect(this, [this](const ulvo::String& text) { m_title->setText(text); });
    m_editGlobal->clicked.connect(this, [this](bool checked) { onEditGlobalSettings(checked); });
    refresh();
}

void TachoConfigDialog::refresh()
{
    // Filling the controls can set off signals that lead back here; the nested call returns and
    // leaves the running one to finish.
    if (m_refreshing)
        return;
    m_refreshing = true;
    try
    {
        m_general->refresh();
        m_thresholds->refresh();
        m_background->refresh();
        m_title->setText(currentTitle());
    }
    catch (...)
    {
        // A flag left set would turn every later refresh into a no-op.
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
}

void TachoConfigDialog::onEditGlobalSettings(bool checked)
{
    // These three pages work on the gauge itself, so they are locked while the global style is
    // being edited. The casts give the list one common element type.
    for (wxWindow* page : {static_cast<wxWindow*>(m_general), static_cast<wxWindow*>(m_thresholds),
                           static_cast<wxWindow*>(m_background)})
        page->Enable(!checked);
    // The reference leads to the settings' own style object or the gauge's, not to a copy, so the
    // pages then edit that object directly. Unchecking the box binds them to the gauge again.
    TachoStyle& style = checked ? UserSettings::instance().gaugeTacho() : m_gauge.renderer().style();
    m_colours->bindStyle(style);
    m_appearance->bindStyle(style);
}

void TachoConfigDialog::onTitleEdited(const ulvo::String& text)
{
    if (m_view)
        m_view->setTitle(text);
    else
        m_gauge.setTitle(text);
}

} // namespace ryn
