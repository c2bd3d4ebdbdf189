/*
 * Paints the corner from two smart colours that it observes, so a change of either one repaints
 * it. The observers are added in the constructor and removed in the destructor, before the colours
 * go.
 */
#include "reports_cornercontrol.h"

#include "ulvo_gui_colours.h"

#include <wx/dc.h>

ReportCornerControl::ReportCornerControl(wxWindow* grid) : Panel(grid, 0L)
{
    setPaintHandler([this](wxDC& dc) { paintCorner(dc); });
    m_fill.addObserver(this);
    m_line.addObserver(this);
}

ReportCornerControl::~ReportCornerControl()
{
    m_fill.removeObserver(this);
    m_line.removeObserver(this);
}

void ReportCornerControl::setLineColour(const ulvo::gui::wx::SmartColour& colour)
{
    m_line = colour;
    Refresh();
}

void ReportCornerControl::setBackgroundColour(const ulvo::gui::wx::SmartColour& colour)
{
    m_fill = colour;
    Refresh();
}

void ReportCornerControl::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    Panel::onColourChanged(source);
    Refresh();
}

// DrawLine leaves out its end point, hence ends one pixel outside: at 40 by 20 the lines cover x 0
// to 39 and y 19 to 0.
void ReportCornerControl::paintCorner(wxDC& dc)
{
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ulvo::gui::wx::toWxColour(m_fill.colour())));
    dc.Clear();
    dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(m_line.colour()), 1));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    dc.DrawLine(size.x - 1, size.y - 1, size.x - 1, -1);
}
