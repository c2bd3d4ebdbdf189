#pragma once
// The thin strip across the main window, between the tool bar and the docking area, that shows
// the laps of the project's main log.
#include "ulvo_gui_wx_panel.h"

class AppProject;

class LapStrip : public ulvo::gui::wx::Panel
{
public:
    explicit LapStrip(wxWindow* parent);
    ~LapStrip() override;

    void setProject(AppProject* project) { m_project = project; }
    AppProject* project() const { return m_project; }

private:
    AppProject* m_project = nullptr;
};
