#pragma once
// The plain cover with "Loading..." that hides the tabs while a project's tabs are read on the
// GUI thread, painted before the work starts.
#include "ulvo_gui_wx_panel.h"

class LoadingLayer : public ulvo::gui::wx::Panel
{
public:
    explicit LoadingLayer(wxWindow* parent);
};
