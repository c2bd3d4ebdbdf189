#pragma once
// The top-left corner of a report grid: the header background with the header's grid lines along
// its bottom and right edges.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_smartcolour.h"

class ReportCornerControl : public ulvo::gui::wx::Panel
{
public:
    explicit ReportCornerControl(wxWindow* grid);
    ~ReportCornerControl() override;

    void setLineColour(const ulvo::gui::wx::SmartColour& colour);
    void setBackgroundColour(const ulvo::gui::wx::SmartColour& colour);
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

private:
    void paintCorner(wxDC& dc);

    ulvo::gui::wx::SmartColour m_fill;
    ulvo::gui::wx::SmartColour m_line;
};
