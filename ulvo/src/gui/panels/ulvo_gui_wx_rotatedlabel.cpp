/*
 * Draws a text turned by a right angle and keeps the control as large as that text needs. A new
 * text or font, and setVertical, end in relayout, which makes the toolkit ask DoGetBestSize again;
 * a new colour only repaints.
 */
#include "ulvo_gui_wx_rotatedlabel.h"

#include "ulvo_gui_colours.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <utility>

namespace ulvo::gui::wx
{

namespace
{

// The pixels added to the whole width and height, not to each side: a 40 by 12 text with a sunken
// border takes 44 by 16.
int borderMargin(wxBorder border)
{
    switch (border)
    {
    case wxBORDER_NONE:
        return 0;
    case wxBORDER_STATIC:
    case wxBORDER_SIMPLE:
        return 2;
    case wxBORDER_SUNKEN:
        return 4;
    case wxBORDER_RAISED:
    case wxBORDER_THEME:
        return 6;
    default:
        wxFAIL_MSG("unknown border style");
        return 0;
    }
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(RotatedLabel, wxControl)
    EVT_PAINT(RotatedLabel::onPaint)
wxEND_EVENT_TABLE()
    // clang-format on

    RotatedLabel::RotatedLabel(wxWindow* parent, const String& text)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator,
                wxS("control")),
      m_text(text), m_colour(*wxBLACK)
{
    // onPaint fills the whole area itself, and wxAutoBufferedPaintDC requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    relayout();
    SetForegroundColour(toWxColour(m_colour.colour()));
    m_colour.addObserver(this);
}

RotatedLabel::~RotatedLabel()
{
    m_colour.removeObserver(this);
}

void RotatedLabel::SetLabel(const wxString& text)
{
    m_text = text;
    relayout();
}

bool RotatedLabel::SetFont(const wxFont& font)
{
    const bool changed = wxControl::SetFont(font);
    relayout();
    return changed;
}

void RotatedLabel::setVertical()
{
    m_angle = 90;
    relayout();
}

void RotatedLabel::setColour(const SmartColour& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    SetForegroundColour(toWxColour(m_colour.colour()));
    Refresh();
}

void RotatedLabel::onColourChanged(IColourSource*)
{
    SetForegroundColour(toWxColour(m_colour.colour()));
    Refresh();
}

void RotatedLabel::relayout()
{
    // Without this the toolkit would go on using the size DoGetBestSize cached for the old text or
    // angle.
    InvalidateBestSize();
    SetSize(wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, wxDefaultCoord, wxSIZE_AUTO);
    Refresh();
}

void RotatedLabel::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // The anchor of turned text depends on the control's size, so a resize repaints all of it.
    Refresh();
}

wxSize RotatedLabel::DoGetBestSize() const
{
    wxClientDC dc(const_cast<RotatedLabel*>(this));
    dc.SetFont(GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Measured as drawn: the text is shown as it is, "&" and all.
    wxSize size = dc.GetTextExtent(m_text);
    // A text 60 wide and 14 high turned by 90 degrees takes 14 by 60.
    if (m_angle == 90 || m_angle == 270)
        std::swap(size.x, size.y);
    const int margin = borderMargin(GetBorder());
    size.IncBy(margin);
    CacheBestSize(size);
    return size;
}

void RotatedLabel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : SystemColour(wxSYS_COLOUR_GRAYTEXT));
    const wxWindow* parent = GetParent();
    dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxSize size = GetSize();
    // The text turns about its own top left corner, so each angle needs another corner of the
    // control: at 90 degrees in a 14 by 60 control it starts at (0, 59) and runs upwards.
    wxPoint anchor(0, 0);
    if (m_angle == 90)
        anchor = wxPoint(0, size.y - 1);
    else if (m_angle == 180)
        anchor = wxPoint(size.x - 1, size.y - 1);
    else if (m_angle == 270)
        anchor = wxPoint(size.x - 1, 0);
    dc.DrawRotatedText(m_text, anchor, m_angle);
}

} // namespace ulvo::gui::wx
