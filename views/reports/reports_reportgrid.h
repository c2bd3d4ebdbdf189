#pragma once
// The grid of both reports: a model grid with alternating row backgrounds and one-pixel lines.
#include "ulvo_gui_wx_modelgrid.h"

class ReportGrid : public ulvo::gui::wx::ModelGrid
{
public:
    explicit ReportGrid(wxWindow* parent);
};
