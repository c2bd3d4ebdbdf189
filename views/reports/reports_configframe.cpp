/*
 * Builds the parts shared by the report dialogs and ties them to a view. ReportConfigFrame creates
 * the title field, tabs and button in its constructor, the caller fills the page, and layOut()
 * then arranges and sizes the whole. ReportDClickSection works in two steps as well: the
 * constructor loads the controls, connect() starts passing their changes on. Views are held
 * through guarded pointers in the handlers that write to them, since a dialog may still be open
 * when its view is gone.
 */
#include "reports_configframe.h"

#include "reports_reportview.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

// The handlers capture this, so the frame must live as long as they can be called. The windows
// created here belong to their wx parents, the page to the tab control and the rest to the dialog.
ReportConfigFrame::ReportConfigFrame(ulvo::gui::wx::Dialog& dialog, AppPanel& view) : m_dialog(dialog)
{
    title = new ulvo::gui::wx::TextEdit(&dialog, view.getTitle());
    tabs = new ulvo::gui::wx::TabControl(&dialog, ulvo::gui::wx::TabControl::MinimalTabBar);
    page = new ulvo::gui::wx::Panel(tabs, 0L);
    ulvo::gui::wx::PageInfo setup;
    setup.title = ulvo::translate(L"Setup");
    tabs->addPage(page, setup);
    ok = ulvo::gui::wx::CreateOkButton(&dialog);
    ulvo::GuardedPtr<AppPanel> target(&view);
    title->textChanged.connect(&dialog,
                               [this, target](const ulvo::String& text)
                               {
                                   // m_loading is set while the field is being filled from the
                                   // view; without the test that text would be written straight
                                   // back to the view.
                                   if (target && !m_loading)
                                       target->setTitle(text);
                               });
    m_titleChanged = view.titleChanged.connect(&dialog,
                                               [this](const ulvo::String& text)
                                               {
                                                   // Typing in the field changes the view's title,
                                                   // which is signalled back here. The text is equal by
                                                   // then, so the field is not set again under the
                                                   // user's cursor.
                                                   if (m_loading || title->GetValue() == wxString(text))
                                                       return;
                                                   m_loading = true;
                                                   title->setText(text);
                                                   m_loading = false;
                                               });
    // Close() sends a close event rather than destroying the dialog directly, so the button takes
    // the same path as closing the window.
    ok->clicked.connect(&dialog, [&dialog] { dialog.Close(); });
}

// To be called once the page has its controls. The tabs have the only stretching entry in the
// column and take all spare height; the spacer pushes the button to the right edge.
void ReportConfigFrame::layOut(const wxSize& size)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(new ulvo::gui::wx::Label(&m_dialog, ulvo::translate(L"Title")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(titleRow, 0, wxEXPAND | wxBOTTOM, spacing);
    column->Add(tabs, 1, wxEXPAND | wxBOTTOM, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ok);
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    m_dialog.SetSizer(border);
    tabs->relayout();
    // The size is given in unscaled pixels and adapted to the dialog's DPI. Centring comes after
    // it because the position depends on the final size.
    m_dialog.SetSize(ulvo::gui::wx::ScaleSizeForDpi(&m_dialog, size));
    m_dialog.CentreOnScreen(wxBOTH);
}

// The label text is translated here, so callers pass the untranslated one. The returned sizer has
// no owner until the caller adds it to another.
wxSizer* reportLabelLine(wxWindow* parent, const wchar_t* label, wxWindow* control)
{
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new ulvo::gui::wx::Label(parent, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              ulvo::gui::wx::StandardSpacing());
    line->Add(control, 1, wxALIGN_CENTER_VERTICAL);
    return line;
}

// The four controls are created in the order they are shown, which is also the order the Tab key
// visits them. The finished sizer is only stored; the caller has to add it to the page's layout.
ReportDClickSection::ReportDClickSection(wxWindow* page, const ReportDClickSettings& current)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    setCursor = reportEnumCombo(page, current.setCursor);
    centre = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Centre Cursor"));
    zoom = reportEnumCombo(page, current.zoom);
    select = new ulvo::gui::wx::CheckBox(page, ulvo::translate(L"Select range"));
    centre->SetValue(current.centre);
    select->SetValue(current.select);
    sizer = new ulvo::gui::wx::DivBoxSizer(page, ulvo::translate(L"Double click action"));
    // Only the first line has a border on top. The others rely on the bottom border of the line
    // above, so the gap between lines is one spacing, not two.
    sizer->Add(reportLabelLine(page, L"Set cursor", setCursor), 0, wxEXPAND | wxALL, spacing);
    sizer->Add(centre, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    sizer->Add(reportLabelLine(page, L"Zoom", zoom), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    sizer->Add(select, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
}

void ReportDClickSection::connect(ulvo::GuardedObject* receiver, ReportView& view)
{
    // Each handler has its own copy of this pointer and tests it on every call, so a change made
    // after the view is gone is dropped. The receiver is what the connections are bound to.
    ulvo::GuardedPtr<ReportView> target(&view);
    setCursor->dataChanged.connect(receiver,
                                   [target](DClickSetCursor value)
                                   {
                                       if (target)
                                           target->setDClickSetCursor(value);
                                   });
    centre->clicked.connect(receiver,
                            [target](bool on)
                            {
                                if (target)
                                    target->setDClickCentreCursor(on);
                            });
    zoom->dataChanged.connect(receiver,
                              [target](DClickZoom value)
                              {
                                  if (target)
                                      target->setDClickZoom(value);
                              });
    select->clicked.connect(receiver,
                            [target](bool on)
                            {
                                if (target)
                                    target->setDClickSelect(on);
                            });
}
