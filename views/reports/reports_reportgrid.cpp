/*
 * Sets up scrollbars, a themed border, striped rows and one-pixel lines.
 */
#include "reports_reportgrid.h"

ReportGrid::ReportGrid(wxWindow* parent) : ModelGrid(parent, wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    m_alternateRows = true;
    setGridLineWidth(1);
}
