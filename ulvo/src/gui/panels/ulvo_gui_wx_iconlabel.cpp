/*
 * Lays an icon and a stretching text side by side in a panel that acts as one control: colours,
 * tooltips and clicks are carried between the panel and both children by hand.
 */
#include "ulvo_gui_wx_iconlabel.h"

namespace ulvo::gui::wx
{

IconLabel::IconLabel(wxWindow* parent, const Icon& icon, const String& text)
    : Panel(parent, 0, wxS("ulvopanel")), m_image(new ImageWidget(this, icon, 0)),
      m_label(new Label(this, text, 0, wxID_ANY)), m_sizer(new wxBoxSizer(wxHORIZONTAL))
{
    m_sizer->Add(m_image, 0, 0, 0);
    m_sizer->AddSpacer(5);
    m_sizer->Add(m_label, 1, wxALIGN_CENTER_VERTICAL, 0);
    SetSizer(m_sizer, true);
    m_sizer->SetSizeHints(this);
    Fit();
    // Mouse events do not travel from a child window to its parent, so with the panel alone bound
    // a click on the icon or the text would go unannounced.
    for (wxWindow* window :
         {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_image), static_cast<wxWindow*>(m_label)})
        window->Bind(wxEVT_LEFT_DOWN, &IconLabel::onLeftDown, this);
}

bool IconLabel::SetBackgroundColour(const wxColour& colour)
{
    setBackground(SmartColour(colour));
    m_label->SetBackgroundColour(colour);
    m_image->SetBackgroundColour(colour);
    return true;
}

bool IconLabel::SetForegroundColour(const wxColour& colour)
{
    setForeground(SmartColour(colour));
    m_label->SetForegroundColour(colour);
    m_image->SetForegroundColour(colour);
    return true;
}

bool IconLabel::SetFont(const wxFont& font)
{
    if (!Panel::SetFont(font))
        return false;
    return m_label->SetFont(font);
}

void IconLabel::setToolTipText(const String& text)
{
    SetToolTip(text);
    m_image->SetToolTip(text);
    m_label->SetToolTip(text);
}

void IconLabel::onLeftDown(wxMouseEvent& event)
{
    // The skip lets the window's default handling of the press run as well, once this handler
    // returns.
    event.Skip();
    clicked();
}

} // namespace ulvo::gui::wx
