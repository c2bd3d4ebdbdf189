#include "trackmap_panel.h"
#include "trackmap_view.h"
#include "trackmap_viewconfigdialog.h"

#include "gauges_thresholdspanel.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <cstdlib>
#include <string>

namespace
{

void click(ulvo::gui::wx::CheckBox& box, bool on)
{
    box.SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(on ? 1 : 0);
    box.ProcessWindowEvent(event);
}

class TrackViewConfigDialogTest : public ShownFrameFixture
{
protected:
    TrackViewConfigDialogTest() { app.app().resources().addTable(programImageResources()); }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        view = new ryn::TrackView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        view->setProject(&project);
    }
    void TearDown() override
    {
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }
    ryn::TrackViewConfigDialog& open()
    {
        view->configure();
        settle();
        return *view->configDialog();
    }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame services;
    AppProject project;
    ryn::TrackView* view = nullptr;
};

TEST_F(TrackViewConfigDialogTest, AFreshViewsValuesAndTheLineWidthOverride)
{
    ryn::TrackViewConfigDialog& dialog = open();
    if (const char* folder = std::getenv("RYN_TEST_SHOT_DIR"))
    {
        EXPECT_EQ(
            std::system(("import -window root '" + std::string(folder) + "/track_view_config.png'").c_str()),
            0);
    }
    EXPECT_EQ(dialog.GetTitle(), "Track View Configuration");
    EXPECT_TRUE(dialog.splitCursorBox().GetValue());
    EXPECT_FALSE(dialog.lineWidthOverrideBox().GetValue());
    EXPECT_DOUBLE_EQ(dialog.lineWidthSpin().GetValue(), 10.0);
    EXPECT_TRUE(dialog.ticksBox().GetValue());
    EXPECT_TRUE(dialog.legendBox().GetValue());
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dialog.lineWidthSpin().IsEnabled());
    EXPECT_FALSE(dialog.exportKmlButton().IsEnabled()) << "the project has no track";

    dialog.lineWidthSpin().SetValue(250);
    click(dialog.lineWidthOverrideBox(), true);
    EXPECT_TRUE(view->panel().lineWidthOverride());
    EXPECT_DOUBLE_EQ(view->panel().lineWidth(), 100.0) << "the spin's limit";
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dialog.lineWidthSpin().IsEnabled());

    click(dialog.splitCursorBox(), false);
    EXPECT_FALSE(view->showOverlay());
    click(dialog.legendBox(), false);
    EXPECT_FALSE(view->panel().showColourLegend());
    click(dialog.ticksBox(), false);
    EXPECT_FALSE(view->panel().ticksAtValues());
}

TEST_F(TrackViewConfigDialogTest, TheTitleFollowsBothWaysAndTheTrackButtonsRunTheFramesCommands)
{
    ryn::TrackViewConfigDialog& dialog = open();
    view->setTitle(L"Circuit");
    EXPECT_EQ(dialog.titleEdit().GetValue(), "Circuit");
    dialog.onTitleChanged(L"Club");
    EXPECT_EQ(view->getTitle(), L"Club");

    services.calls.clear();
    for (ulvo::gui::wx::Button* button : {&dialog.editButton(), &dialog.loadButton(), &dialog.saveButton()})
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"run configureTrack", "run loadTrack", "run saveTrack"}));
}

TEST_F(TrackViewConfigDialogTest, EditedBandsGoToThePanelWithTheOutOfRangeColours)
{
    ryn::TrackViewConfigDialog& dialog = open();
    const ulvo::gui::wx::SmartColour low = dialog.lowPicker().colour();
    dialog.highPicker().setColour(ulvo::gui::wx::SmartColour(wxColour(1, 2, 3)));
    dialog.bandGrid().addBand();
    dialog.onBandsEdited();
    const ryn::GaugeThresholds& bands = view->panel().colourBands();
    EXPECT_EQ(bands.bands.size(), 1u);
    EXPECT_EQ(bands.oorHigh, ulvo::gui::wx::SmartColour(wxColour(1, 2, 3)));
    EXPECT_EQ(bands.oorLow, low);
    EXPECT_GE(services.count("modified"), 1u);
}

TEST_F(TrackViewConfigDialogTest, ConfiguringAgainShowsTheSameDialogAndClosingEndsIt)
{
    ryn::TrackViewConfigDialog* first = &open();
    EXPECT_EQ(&open(), first);
    first->onOk();
    runPosted();
    EXPECT_EQ(view->configDialog(), nullptr);
    EXPECT_NE(&open(), nullptr);
}

} // namespace
