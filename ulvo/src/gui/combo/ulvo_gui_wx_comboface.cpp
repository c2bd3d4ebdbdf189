/*
 * Works out the colours of a combo box from its state flags and paints its flat face with them.
 * comboHoverFocusState supplies the focus and hover flags, comboColours turns flags into colours,
 * and paintComboFace draws background, text or hint, button, outline and arrow in that order,
 * later parts lying over earlier ones.
 */
#include "ulvo_gui_wx_comboface.h"

#include "ulvo_gui_colours.h"

#include <wx/dc.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

// The order of the steps matters: focus changes the outline first, and an open or hovered box then
// takes that outline as its background. The button colour is copied before this, so a hovered box
// keeps its button in the window's own background. An open drop-down outranks hovering.
ComboColours comboColours(const wxWindow& window, int state)
{
    ComboColours colours;
    colours.background = window.GetBackgroundColour();
    colours.text = window.IsEnabled() ? window.GetForegroundColour() : SystemColour(wxSYS_COLOUR_GRAYTEXT);
    colours.outline = SystemColour(wxSYS_COLOUR_BTNSHADOW);
    colours.arrow = colours.outline;
    colours.button = colours.background;
    if (state & kComboFocused)
    {
        colours.outline = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
        colours.arrow = colours.outline;
    }
    if (state & kComboDropped)
    {
        colours.background = colours.outline;
        colours.button = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
        colours.arrow = SystemColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    }
    else if (state & kComboHovered)
    {
        colours.background = colours.outline;
        colours.arrow = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    }
    return colours;
}

void paintComboFace(wxDC& dc, const wxWindow& window, const ComboFace& face)
{
    const ComboColours colours = comboColours(window, face.state);
    const wxRect& r = face.rect;
    dc.SetBackground(wxBrush(colours.background));
    dc.Clear();

    const bool showHint = face.text.empty();
    const String& text = showHint ? face.hint : face.text;
    if (!text.empty())
    {
        dc.SetFont(window.GetFont());
        dc.SetTextForeground(showHint ? SystemColour(wxSYS_COLOUR_GRAYTEXT) : colours.text);
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, dc.GetCharWidth(), r.y + (r.height - extent.y) / 2);
    }

    const int b = face.buttonWidth;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.button));
    // GetRight is the last column inside the rectangle, hence the + 1: a width of 100 from x = 0
    // and a button of 20 fill columns 80 to 99.
    dc.DrawRectangle(r.GetRight() + 1 - b, r.y, b, r.height);

    if (face.outline)
    {
        dc.SetPen(wxPen(colours.outline));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(r);
    }

    // A quarter of the button's width is both the arrow's height and its side margin: a button of
    // 20 gives an arrow 10 wide and 5 high, starting 5 in.
    const int h = b / 4;
    const wxPoint arrow[] = {{0, 0}, {2 * h, 0}, {h, h}, {0, 0}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.arrow));
    dc.DrawPolygon(4, arrow, r.GetRight() + 1 - b + h, (r.height - h) / 2, wxODDEVEN_RULE);
}

// Focus on a child window counts as the box's own. The dropped flag is not determined here, so a
// caller that needs it has to add it.
int comboHoverFocusState(const wxWindow& window)
{
    int state = 0;
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus == &window || (focus != nullptr && window.IsDescendant(const_cast<wxWindow*>(focus))))
        state |= kComboFocused;
    const wxPoint pointer = window.ScreenToClient(wxGetMousePosition());
    if (wxRect(window.GetClientSize()).Contains(pointer))
        state |= kComboHovered;
    return state;
}

} // namespace ulvo::gui::wx
