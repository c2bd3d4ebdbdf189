/*
 * Lays a window-coloured text field over a table cell, passes its text to an installed writer when
 * the edit is confirmed, and supplies a function object that can serve as that writer and stores
 * the text in a model.
 */
#include "tableedit_celledit.h"

#include "ulvo_gui_wx_textedit.h"
#include "ulvo_variant.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

// The model's role for texts as the user edits them.
constexpr int kEditRole = 5;

} // namespace

CellEdit::CellEdit(wxWindow* parent, const ulvo::String& text, long style)
    : Panel(parent, wxTAB_TRAVERSAL, "ulvopanel")
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_edit = new ulvo::gui::wx::TextEdit(this, text, static_cast<int>(style));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer(1);
    column->AddSpacer(7);
    column->Add(m_edit, 0, wxEXPAND);
    column->AddStretchSpacer(1);
    SetSizer(column);
    Layout();
}

bool CellEdit::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    m_edit->SetFont(font);
    Layout();
    return changed;
}

bool CellEdit::TransferDataFromWindow()
{
    // With no writer set the text is dropped and the transfer still reports success, so nothing
    // here keeps the editor open.
    if (m_writer)
        m_writer(m_edit->text());
    return true;
}

void SetItemTextClosure::operator()(const ulvo::String& text) const
{
    if (IMetaModel* model = m_model.get())
        model->setData(m_index, kEditRole, ulvo::Variant(text));
}
