// Pictures of the three plot views over a log and of their dialogs, every page, for looking at:
// taken only when RYN_PLOT_SHOT_LOG names a log and RYN_PLOT_SHOT_DIR a folder for the pictures.
#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_histogramconfigdialog.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_xyplotbackground.h"
#include "graphs_xyplotconfigdialog.h"
#include "graphs_xyplotpanel.h"
#include "graphs_xyplotview.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_logfilemodel.h"

#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_predefinedgradients.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <string>

namespace
{

// Puts one view at a time into the frame and photographs the whole screen. Because the windows are
// captured where they stand, positions and the hiding of finished dialogs decide what each picture
// shows.
class PlotScreenshots : public ShownFrameFixture
{
protected:
    PlotScreenshots() { app.app().resources().addTable(programImageResources()); }

    void shoot(const std::string& name)
    {
        settle();
        // Yields for about a second, 40 times 25 ms, so that workers can deliver their results and
        // the windows get painted before the capture.
        for (int i = 0; i < 40; ++i)
        {
            wxYield();
            wxMilliSleep(25);
        }
        // Needs ImageMagick's import and an X display. The folder variable must be set, since a
        // std::string cannot be built from null; the test skips before it gets here otherwise.
        const std::string command =
            "import -window root " + std::string(std::getenv("RYN_PLOT_SHOT_DIR")) + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    template<class View>
    View* host(View* view)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        // The second argument deletes the sizer of the view shown before.
        frame->SetSizer(sizer, true);
        frame->SetPosition(wxPoint(10, 10));
        frame->SetClientSize(640, 460);
        frame->Layout();
        view->setProject(&project);
        return view;
    }
    template<class Dialog>
    void shootPages(Dialog& dialog, const std::string& prefix)
    {
        // The frame starts at 10 and its client area is 640 wide, so a dialog at 670 stands beside
        // the view instead of covering it.
        dialog.SetPosition(wxPoint(670, 10));
        for (int page = 0; page < dialog.tabs().pageCount(); ++page)
        {
            dialog.tabs().selectIndex(page);
            dialog.Layout();
            shoot(prefix + "-page" + std::to_string(page));
        }
    }

    ScopedUlvoApp app;
    // The themes' gradients name the predefined ones.
    struct PredefinedGradients
    {
        // A member's constructor does the registering because members are built in order of
        // declaration: after the app and before the themes that refer to these gradients.
        PredefinedGradients() { ulvo::gui::wx::registerPredefinedGradients(); }
    } predefined;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
};

TEST_F(PlotScreenshots, ViewsAndDialogs)
{
    const char* log = std::getenv("RYN_PLOT_SHOT_LOG");
    // Both variables are tested before anything is opened, and shoot() relies on the second one.
    if (log == nullptr || std::getenv("RYN_PLOT_SHOT_DIR") == nullptr)
        GTEST_SKIP() << "no log to look at";
    ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(log)));
    ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));

    auto* xy = host(new ryn::XYPlotView(frame));
    ryn::XYPlotPanel& plot = xy->panel();
    plot.setAxisChannel(ryn::XYPlotPanel::kX, L"Lateral G");
    plot.setAxisChannel(ryn::XYPlotPanel::kY, L"Speed");
    plot.setAxisChannel(ryn::XYPlotPanel::kZ, L"Throttle");
    // A log without channel definitions has no display ranges: the user's ranges show it.
    const ryn::ValueRange ranges[] = {{-2.5, 2.5}, {0, 300}, {0, 100}};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Automatic scaling goes off first, so that the range set next is the one in force.
        plot.setAxisAutoScale(axis, false);
        plot.setAxisUserRange(axis, ranges[axis]);
    }
    plot.setColourMode(1);
    plot.setRegressionLine(true);
    shoot("xy-channel");

    plot.setColourMode(2);
    plot.setDensityRadius(3);
    shoot("xy-density");
    wxImage picture(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture.SetRGB(x, y, x * 255 / 320, 120, y * 255 / 200);
    xy->configure();
    ryn::XYPlotConfigDialog& xyDialog = *xy->configDialog();
    xyDialog.backgroundPage().onSetCornersToView();
    plot.setBackgroundImage(wxBitmap(picture), L"/tmp/gradient.png");
    // The image was given to the panel directly, past the dialog, so the dialog has to read the
    // view's state again before its pages are photographed.
    xyDialog.updateFromView();
    shootPages(xyDialog, "xy-dialog");
    xyDialog.Hide();
    // The view is detached from the project and destroyed before the next one is hosted in the
    // same frame; settling lets what is left of it be cleared away.
    xy->setProject(nullptr);
    xy->Destroy();
    settle();

    auto* histogram = host(new ryn::HistogramView(frame));
    histogram->panel().setXChannel(L"Speed");
    histogram->panel().setXAutoScale(false);
    histogram->panel().setXUserRange({0, 300});
    histogram->panel().setBinCount(24);
    histogram->panel().setYAutoScale(true);
    shoot("histogram");
    histogram->configure();
    shootPages(*histogram->configDialog(), "histogram-dialog");
    // Gone before its view is, so it does not appear in the pictures of the FFT view.
    histogram->configDialog()->Destroy();
    histogram->setProject(nullptr);
    histogram->Destroy();
    settle();

    auto* fft = host(new ryn::FFTView(frame));
    fft->panel().setChannel(L"Engine RPM");
    // Stored at varying times: no automatic frequency range.
    fft->panel().setXAutomatic(false);
    fft->panel().setXUserRange({0.01, 50});
    shoot("fft");
    fft->configure();
    shootPages(*fft->configDialog(), "fft-dialog");
    fft->configDialog()->Hide();
    fft->setProject(nullptr);
}

} // namespace
