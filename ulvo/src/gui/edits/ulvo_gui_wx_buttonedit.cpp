#include "ulvo_gui_wx_buttonedit.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/tooltip.h>

#include <algorithm>

namespace ulvo::gui::wx
{

ButtonEdit::ButtonEdit(wxWindow* parent, const String& text, const String& buttonLabel, long style)
    : Panel(parent, 0), m_sizer(new wxBoxSizer(wxHORIZONTAL)), m_edit(new TextEdit(this, text, style)),
      m_button(new Button(this, buttonLabel, wxBU_EXACTFIT))
{
    // The edit and the button cover the panel: its own background painting would only flicker.
    Panel* panel = this;
    Unbind(wxEVT_ERASE_BACKGROUND, &ButtonEdit::onEraseBackground, panel);
    Unbind(wxEVT_PAINT, &ButtonEdit::onPaint, panel);

    m_edit->setMargins(2, 2, 0, 0);
    m_sizer->Add(m_edit, 1, wxEXPAND);
    m_sizer->Add(m_button, 0, wxEXPAND);

    const int textHeight = DefaultTextHeight();
    const int labelWidth = TextWidth(MakeMeasuringDC(), buttonLabel);
    m_button->SetMinSize(wxSize(std::max(labelWidth, textHeight) + 8, textHeight + 8));
    m_edit->SetMinSize(wxSize(2, textHeight + 8));
    m_button->SetSize(m_button->GetBestSize());
    SetSizer(m_sizer);
    m_sizer->SetSizeHints(this);
}

void ButtonEdit::setValue(const String& text)
{
    m_edit->setText(text);
}

String ButtonEdit::value() const
{
    return m_edit->text();
}

bool ButtonEdit::SetFont(const wxFont& font)
{
    const bool changed = Panel::SetFont(font);
    m_edit->SetFont(font);
    m_button->SetFont(font);
    return changed;
}

void ButtonEdit::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    Panel::DoSetToolTip(tip);
    m_edit->SetToolTip(text);
}

} // namespace ulvo::gui::wx
