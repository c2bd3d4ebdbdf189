/*
 * Drives the track view's configuration dialog and the colour band dialog it opens, checking that
 * what is entered there reaches the view and its panel. The fixture puts a real view on a shown
 * frame and ties it to a project whose services record the commands they are given. Tests open the
 * dialogs through the view, change controls, and then either send the wx event by hand or call the
 * dialog's handler directly. Results are read back from the view, the panel or the recorded calls,
 * after pending work has been run where a step depends on it.
 */
#include "trackmap_calculatebandsdialog.h"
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
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_predefinedgradients.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "views_channelpicker.h"
#include "views_channelscalingui.h"

#include <wx/sizer.h>

#include <cstdlib>
#include <string>

namespace
{

void press(ulvo::gui::wx::Button& button)
{
    // The event is handled before ProcessWindowEvent returns, so a test can check the effect on
    // the next line. The event object is set for handlers that ask which button sent it.
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
}

void click(ulvo::gui::wx::CheckBox& box, bool on)
{
    // Setting a wx check box from code sends no event, so the value is set first and the event
    // sent by hand. A handler then sees the same state whether it reads the box or the event's
    // int.
    box.SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(on ? 1 : 0);
    box.ProcessWindowEvent(event);
}

class TrackViewConfigDialogTest : public ShownFrameFixture
{
protected:
    TrackViewConfigDialogTest()
    {
        // Members are built before this body runs, so the application already exists. Images and
        // gradients are registered here so that they are in place before SetUp creates the view.
        app.app().resources().addTable(programImageResources());
        ulvo::gui::wx::registerPredefinedGradients();
    }
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The frame is the view's wx parent and destroys it, so the fixture holds only a plain
        // pointer.
        view = new ryn::TrackView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The sizer is attached after the base SetUp, so the layout is asked for explicitly to
        // give the view its size.
        frame->Layout();
        view->setProject(&project);
    }
    void TearDown() override
    {
        // Detaches the view from the project while both still exist, before the base class takes
        // its turn.
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }
    // Configures the view and lets the window settle, then dereferences the view's dialog pointer,
    // so a dialog must exist by then. Calling it again while one is open gives the same dialog.
    ryn::TrackViewConfigDialog& open()
    {
        view->configure();
        settle();
        return *view->configDialog();
    }
    // Reaches the band dialog through its button, as a user would, because the first press is what
    // creates it.
    ryn::CalculateBandsDialog& openBands(ryn::TrackViewConfigDialog& dialog)
    {
        press(dialog.calculateBandsButton());
        settle();
        return *dialog.bandDialog();
    }
    // Stores both limits as set, in the order given and without sorting them, so a test can supply
    // a reversed range.
    void setViewRange(const wchar_t* channel, double min, double max)
    {
        ryn::ChannelLimits& range =
            project.channelsModel().getChannelColour(ryn::ChannelName(channel)).viewRange;
        range.min = {true, min};
        range.max = {true, max};
    }

    // Members are destroyed in reverse order, so the application outlives the themes, services and
    // project declared after it.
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
        // Taken only when the variable names a folder. The command captures the whole X root
        // window, and a non-zero exit status fails the test.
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
    // Enabled states follow from update events, so they are forced through the dialog and its
    // children before being checked.
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(dialog.lineWidthSpin().IsEnabled());
    EXPECT_FALSE(dialog.exportKmlButton().IsEnabled()) << "the project has no track";

    // 250 is above the spin's maximum, so it is held at 100, and that is the width the panel is
    // expected to have once the override is ticked.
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

    // The list is compared exactly below, so calls recorded while opening the dialog must be
    // dropped first.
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
    // Read before any edit, to show later that changing the high colour and adding a band leaves
    // the low colour alone.
    const ulvo::gui::wx::SmartColour low = dialog.lowPicker().colour();
    dialog.highPicker().setColour(ulvo::gui::wx::SmartColour(wxColour(1, 2, 3)));
    dialog.bandGrid().addBand();
    // Called directly to hand over the grid's bands and the picker colours together.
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
    // The dialog goes away through posted work, so that is run before the view is expected to have
    // no dialog.
    runPosted();
    EXPECT_EQ(view->configDialog(), nullptr);
    EXPECT_NE(&open(), nullptr);
}

TEST_F(TrackViewConfigDialogTest, TheBandDialogLoadsTheViewsSettingsAndFollowsTheColourChannel)
{
    // The limits are reversed on purpose: 120 and 20 must come out as the range 20 to 120.
    setViewRange(L"Speed", 120.0, 20.0);
    setViewRange(L"Rpm", 1000.0, 9000.0);
    ryn::ColourBandsConfig stored;
    stored.bandCount = 250;
    stored.userRange = {3, 7};
    // Stored before the band dialog exists, since it loads the view's settings when it is made.
    // The user range of 3 to 7 must stay unused while the automatic range is ticked.
    view->setColourBandsConfig(stored);
    ryn::TrackViewConfigDialog& dialog = open();
    EXPECT_TRUE(dialog.calculateBandsButton().IsEnabled());
    dialog.colourChannelPicker().setChannel(L"Speed");
    dialog.onColourChannelChanged();
    EXPECT_EQ(dialog.bandDialog(), nullptr) << "made on the first press";

    ryn::CalculateBandsDialog& bands = openBands(dialog);
    if (const char* folder = std::getenv("RYN_TEST_SHOT_DIR"))
    {
        EXPECT_EQ(
            std::system(("import -window root '" + std::string(folder) + "/calculate_bands.png'").c_str()),
            0);
    }
    EXPECT_EQ(bands.GetTitle(), "Calculate Colour Bands");
    EXPECT_TRUE(bands.IsShown());
    EXPECT_DOUBLE_EQ(bands.countSpin().GetValue(), 100.0) << "the spin's limit";
    EXPECT_TRUE(bands.rangeRow().autoBox().GetValue());
    EXPECT_EQ(bands.currentRange(), (ryn::ValueRange{20, 120})) << "the channel's range, low first";
    EXPECT_EQ(bands.rangeRow().minEdit().GetValue(), "20");
    dialog.colourChannelPicker().setChannel(L"Rpm");
    dialog.onColourChannelChanged();
    EXPECT_EQ(bands.currentRange(), (ryn::ValueRange{1000, 9000}));
    EXPECT_TRUE(view->panel().colourBands().bands.empty()) << "a channel change calculates nothing";

    // One gradient band by default: only the gradient can be edited.
    EXPECT_TRUE(bands.singleBandBox().GetValue());
    EXPECT_TRUE(bands.gradientPicker().IsEnabled());
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{&bands.countBox(), &bands.countSpin(), &bands.widthBox(),
                                          &bands.widthSpin(), &bands.colourAPicker(), &bands.hueBlendBox()})
        EXPECT_FALSE(control->IsEnabled());
    // Leaving single band mode hands control from the gradient to the count and width pair, where
    // only the ticked one's spin is enabled.
    click(bands.singleBandBox(), false);
    EXPECT_FALSE(bands.gradientPicker().IsEnabled());
    EXPECT_TRUE(bands.countSpin().IsEnabled());
    EXPECT_FALSE(bands.widthSpin().IsEnabled());
    click(bands.widthBox(), true);
    EXPECT_FALSE(bands.countBox().GetValue()) << "count and width are alternatives";
    EXPECT_TRUE(bands.widthSpin().IsEnabled());
    EXPECT_FALSE(bands.countSpin().IsEnabled());
    // Unticking one of the pair ticks the other, so a way of dividing the range remains chosen.
    click(bands.widthBox(), false);
    EXPECT_TRUE(bands.countBox().GetValue());
    EXPECT_TRUE(bands.countSpin().IsEnabled());
}

TEST_F(TrackViewConfigDialogTest, ApplyGivesTheGridThePickersAndTheViewTheCalculatedBands)
{
    ryn::TrackViewConfigDialog& dialog = open();
    dialog.missingPicker().setColour(ulvo::gui::wx::SmartColour(wxColour(9, 9, 9)));
    ryn::CalculateBandsDialog& bands = openBands(dialog);
    ryn::ColourBandsConfig config;
    // With automatic scaling off the range is 0 to 100 whatever the channel. The band count keeps
    // its default, which gives ten bands of width 10.
    config.autoScale = false;
    config.userRange = {0, 100};
    config.singleBand = false;
    config.isHueBlend = false;
    config.colourA = ulvo::gui::wx::SmartColour(wxColour(0, 0, 255));
    config.colourB = ulvo::gui::wx::SmartColour(wxColour(255, 0, 0));
    bands.setConfig(config);
    services.calls.clear();
    press(bands.applyButton());

    const ryn::GaugeThresholds& shown = view->panel().colourBands();
    ASSERT_EQ(shown.bands.size(), 10u);
    const ryn::GaugeThreshold& fifth = *std::next(shown.bands.begin(), 4);
    EXPECT_EQ(fifth.minimum, 40.0);
    EXPECT_EQ(fifth.maximum, 50.0);
    // The fifth of ten bands lies 4/9 of the way from the first colour to the second. Red is 255 *
    // 4/9 = 113.3 and blue 255 * 5/9 = 141.7, both cut to whole numbers.
    EXPECT_EQ(fifth.colour.colour(), (ulvo::gui::wx::Colour{113, 0, 141, 255}));
    // The end colours also serve values outside the range, while the colour for missing values
    // still comes from the configuration dialog's picker.
    EXPECT_EQ(shown.oorLow.colour(), (ulvo::gui::wx::Colour{0, 0, 255, 255}));
    EXPECT_EQ(shown.oorHigh.colour(), (ulvo::gui::wx::Colour{255, 0, 0, 255}));
    EXPECT_EQ(shown.invalid.colour(), (ulvo::gui::wx::Colour{9, 9, 9, 255}));
    EXPECT_EQ(dialog.lowPicker().colour().colour(), shown.oorLow.colour());
    EXPECT_EQ(dialog.highPicker().colour().colour(), shown.oorHigh.colour());
    ryn::GaugeThresholds inGrid;
    dialog.bandGrid().thresholds(inGrid);
    EXPECT_EQ(inGrid.bands.size(), 10u);
    EXPECT_FALSE(view->colourBandsConfig().singleBand) << "the view keeps what was applied";
    EXPECT_EQ(view->colourBandsConfig().userRange, (ryn::ValueRange{0, 100}));
    EXPECT_GE(services.count("modified"), 1u);

    // A width that never reaches the range's end makes no band.
    config.isBandCount = false;
    config.bandWidth = 0;
    bands.setConfig(config);
    // Applying an empty result replaces the ten bands from before instead of leaving them in
    // place.
    press(bands.applyButton());
    EXPECT_TRUE(view->panel().colourBands().bands.empty());
}

TEST_F(TrackViewConfigDialogTest, CloseHidesTheBandDialogAsTheUserLeftItAndTheConfigurationTakesItAlong)
{
    ryn::TrackViewConfigDialog& dialog = open();
    ryn::CalculateBandsDialog* bands = &openBands(dialog);
    // An unapplied value of 4 serves as a marker: it would be lost if reopening loaded the view's
    // settings again.
    bands->countSpin().SetValue(4);
    press(bands->closeButton());
    runPosted();
    ASSERT_EQ(dialog.bandDialog(), bands) << "hidden, not destroyed";
    EXPECT_FALSE(bands->IsShown());
    EXPECT_EQ(&openBands(dialog), bands);
    EXPECT_DOUBLE_EQ(bands->countSpin().GetValue(), 4.0) << "not loaded again";
    EXPECT_TRUE(view->panel().colourBands().bands.empty()) << "nothing applied";

    // The guard empties when the dialog is destroyed, which lets the test check for that without
    // touching a dangling pointer.
    const ulvo::GuardedPtr<ryn::CalculateBandsDialog> guard(bands);
    dialog.onOk();
    runPosted();
    EXPECT_FALSE(guard);
    EXPECT_EQ(view->configDialog(), nullptr);
}

} // namespace
