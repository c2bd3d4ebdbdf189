/*
 * Creates the title edit and tabs first, so that derived dialogs can parent their pages to the
 * tabs, pass them to addPages and call layOut last.
 */
#include "tools_viewconfigdialog.h"

#include "tools_dialoglayout.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/sizer.h>

namespace ryn
{

ViewConfigDialog::ViewConfigDialog(wxWindow* parent, const ulvo::String& caption, long style,
                                   const ulvo::String& title)
    : Dialog(parent, caption, style)
{
    // The dialog, as parent window, deletes both controls; the members only point to them.
    m_title = new ulvo::gui::wx::TextEdit(this, title);
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
}

void ViewConfigDialog::addPages(std::initializer_list<std::pair<wxWindow*, const wchar_t*>> pages)
{
    for (const auto& [page, title] : pages)
    {
        ulvo::gui::wx::PageInfo info;
        info.title = ulvo::translate(title);
        m_tabs->addPage(page, info);
    }
    m_tabs->Layout();
}

void ViewConfigDialog::layOut(wxSizer* titleRow, wxWindow* ok)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(titleRow, 0, wxEXPAND | wxALL, spacing);
    // Proportion 1 gives the tabs all spare height; the rows' own borders already space them above
    // and below.
    column->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(okButtonRow(ok), 0, wxEXPAND | wxALL, spacing);
    // Fits to the current contents and makes that the minimum size, so pages added later would not
    // count.
    SetSizerAndFit(column);
}

} // namespace ryn
