#include "ulvo_gui_wx_taskbutton.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_taskdialogbutton.h"

#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <memory>

namespace ulvo::gui::wx
{

namespace
{

struct FrameColours
{
    wxColour border;
    wxColour fillTop;
    wxColour fillBottom;
    wxColour lineTop;
    wxColour lineBottom;
};

const FrameColours hoveredFocusedFrame{
    {125, 162, 206}, {221, 236, 253}, {194, 220, 253}, {235, 244, 253}, {219, 234, 253}};
const FrameColours hoveredFrame{
    {185, 215, 252}, {253, 254, 255}, {243, 248, 255}, {253, 254, 255}, {243, 248, 255}};
const FrameColours focusedFrame{
    {218, 218, 218}, {249, 249, 249}, {241, 241, 241}, {251, 251, 252}, {241, 241, 241}};

TaskButtonStyle makeTaskButtonStyle(const wxWindow* parent)
{
    TaskButtonStyle style;
    const bool dark = App::themeMode() == 1;
    style.titleColour = taskDialogInstructionColour();
    style.descriptionColour = dark ? SystemColour(wxSYS_COLOUR_WINDOWTEXT) : wxColour(0, 51, 153);
    style.noteColour = dark ? SystemColour(wxSYS_COLOUR_WINDOWTEXT) : wxColour(0, 0, 0);
    // No theme fonts here: the default GUI font at the instruction sizes.
    const wxFont base = parent != nullptr && parent->GetFont().IsOk()
                            ? parent->GetFont()
                            : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    style.titleFont = base;
    style.titleFont.SetPointSize(12);
    style.descriptionFont = style.titleFont;
    style.descriptionFont.SetPointSize(9);
    style.noteFont = style.descriptionFont;
    return style;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(TaskButton, Button)
    EVT_ERASE_BACKGROUND(TaskButton::onEraseBackground)
    EVT_SET_FOCUS(TaskButton::onFocusChange)
    EVT_KILL_FOCUS(TaskButton::onFocusChange)
    EVT_MOUSE_EVENTS(TaskButton::onMouse)
wxEND_EVENT_TABLE()
    // clang-format on

    TaskButton::TaskButton(wxWindow* parent, wxWindowID id, const TaskButtonContent& content)
    : Button(parent, String(), wxBORDER_NONE, id), m_style(makeTaskButtonStyle(parent)), m_content(content)
{
    measure();
}

void TaskButton::measure()
{
    wxScreenDC dc;
    int width = 10;
    int height = 10;
    const wxBitmap icon = m_content.icon.getBitmap(this);
    if (icon.IsOk())
        width += icon.GetLogicalWidth() + 5;
    dc.SetFont(m_style.titleFont);
    const wxSize title = dc.GetTextExtent(m_content.title);
    height += title.y;
    int candidate = title.x + 42;
    if (!m_content.description.empty())
    {
        height += 5;
        dc.SetFont(m_style.descriptionFont);
        wxCoord textWidth = 0;
        wxCoord textHeight = 0;
        wxCoord lineHeight = 0;
        dc.GetMultiLineTextExtent(m_content.description, &textWidth, &textHeight, &lineHeight);
        height += textHeight;
        m_lineHeight = lineHeight;
        for (const wxString& line : wxSplit(m_content.description, '\n', '\0'))
            m_descriptionLines.push_back(line);
        candidate = std::max(candidate, static_cast<int>(textWidth) + 24);
    }
    if (!m_content.note.empty())
    {
        // The note is painted below the description; without its height it was cut off.
        height += 5;
        dc.SetFont(m_style.noteFont);
        wxCoord noteWidth = 0;
        wxCoord noteHeight = 0;
        dc.GetMultiLineTextExtent(m_content.note, &noteWidth, &noteHeight);
        height += noteHeight;
        candidate = std::max(candidate, static_cast<int>(noteWidth) + 24);
    }
    width += candidate;
    height += dc.GetCharHeight() / 2;
    SetMinSize(wxSize(width, height));
    SetSize(wxSize(width, height));
}

void TaskButton::onEraseBackground(wxEraseEvent&)
{
    // The whole button is painted: an erased background would only flicker.
}

void TaskButton::onMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.Entering())
        m_hovered = true;
    else if (event.Leaving())
        m_hovered = false;
    else
        return;
    Refresh();
}

void TaskButton::onFocusChange(wxFocusEvent& event)
{
    event.Skip();
    Refresh();
}

void TaskButton::drawFrame(wxDC& dc, const wxSize& size, bool focused)
{
    if (App::themeMode() == 1)
    {
        dc.SetBackground(wxBrush(SystemColour(wxSYS_COLOUR_APPWORKSPACE)));
        dc.Clear();
        if (!m_hovered && !focused)
            return;
        const wxColour border =
            focused ? SystemColour(wxSYS_COLOUR_HIGHLIGHT) : SystemColour(wxSYS_COLOUR_BTNSHADOW);
        dc.SetPen(wxPen(border));
        dc.SetBrush(wxBrush(SystemColour(m_hovered ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        return;
    }
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_hovered && !focused)
        return;
    const FrameColours& colours = m_hovered && focused ? hoveredFocusedFrame
                                  : m_hovered          ? hoveredFrame
                                                       : focusedFrame;
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    const double w = size.x;
    const double h = size.y;
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 2, 0, h - 2, colours.fillTop, colours.fillBottom));
    gc->DrawRectangle(2, 2, w - 4, h - 4);
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo().Width(1).LinearGradient(0, 1.5, 0, h - 1.5, colours.lineTop,
                                                                         colours.lineBottom)));
    gc->DrawRoundedRectangle(1.5, 1.5, w - 3, h - 3, 1.0);
    gc->SetPen(wxPen(colours.border, 1));
    gc->DrawRoundedRectangle(0.5, 0.5, w - 1, h - 1, 2.0);
}

void TaskButton::drawButton(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const bool focused = FindFocus() == this;
    drawFrame(dc, size, focused);
    const int s = StandardSpacing();
    dc.SetFont(m_style.titleFont);
    dc.SetTextForeground(m_style.titleColour);
    const int titleHeight = dc.GetTextExtent(m_content.title).y;
    int x = s;
    const wxBitmap icon = m_content.icon.getBitmap(this);
    if (icon.IsOk())
    {
        const double top = titleHeight / 2.0 + s - icon.GetLogicalHeight() / 2.0;
        dc.DrawBitmap(icon, s, static_cast<int>(top), true);
        x = s + static_cast<int>(icon.GetLogicalWidth()) + s;
    }
    dc.DrawText(m_content.title, x, s);
    int y = s + s + titleHeight;
    dc.SetFont(m_style.descriptionFont);
    dc.SetTextForeground(m_style.descriptionColour);
    for (const String& line : m_descriptionLines)
    {
        dc.DrawText(line, x, y);
        y += m_lineHeight;
    }
    y += s;
    if (!m_content.note.empty())
    {
        dc.SetFont(m_style.noteFont);
        dc.SetTextForeground(m_style.noteColour);
        dc.DrawText(m_content.note, x, y);
    }
}

} // namespace ulvo::gui::wx
