/*
 * Opens the log that logPath() names in a project and hosts one view over it in the shown frame.
 * SetUp() waits until the log is loaded and has become the project's main log, so a derived
 * SetUp() can call host() right after it. host() lays the view out first and hands it the project
 * afterwards, then lets pending events run.
 */
#pragma once
// A real log in a project (by default the record number "Index" and the time word "TimeLow",
// 10 kHz), shown in a frame that hosts one plot view.
#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/sizer.h>

class PlotViewTest : public ShownFrameFixture
{
protected:
    PlotViewTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetClientSize(520, 380);
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logPath().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));
    }
    // Called from SetUp(), not from the constructor, so an override takes effect and may use
    // members of its own fixture.
    virtual std::string logPath() const { return logs.sized(); }
    template<class View>
    View* host(View* view)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        view->setProject(&project);
        settle();
        return view;
    }
    static void click(ulvo::gui::wx::CheckBox& box)
    {
        // The value flips before the event goes out, so a handler finds the new state both in the
        // box and in the event.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.ProcessWindowEvent(event);
    }

    // Members are destroyed in reverse order: the project goes first and the app last.
    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
};
