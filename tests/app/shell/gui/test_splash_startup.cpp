/*
 * Checks the splash picture pixel by pixel, then the splash as a real window, and last the
 * program's start-up registrations. The picture tests compare with the ground colour exactly, so
 * whatever is drawn over it counts as a differing pixel. The window tests call settle after
 * showing or closing, because painting and deferred destruction happen in the event loop. In the
 * message box test a closer object takes the splash away for a modal dialog, and a hook answers
 * that dialog and records whether the splash was still visible.
 */
#include "shell_frame_fixture.h"

#include "shell_splash.h"
#include "shell_startup.h"

#include "dock_component.h"

#include "log_limitsqueue.h"
#include "log_palette.h"
#include "maths_mathlexer.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splashframe.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/image.h>

namespace
{

// The members are built in declaration order, so the sandbox exists before the application starts
// and outlives it. The image table is added in the constructor body, when the application is
// ready.
class SplashTest : public ::testing::Test
{
protected:
    SplashTest() { m_app.app().resources().addTable(programImageResources()); }

    shelltest::ShellSandbox m_sandbox;
    ScopedUlvoApp m_app;
};

// Exact comparison of the three channels without tolerance, so even a blended edge pixel of the
// logo or the title is not ground.
bool isGround(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == ryn::kSplashGround[0] && image.GetGreen(x, y) == ryn::kSplashGround[1] &&
           image.GetBlue(x, y) == ryn::kSplashGround[2];
}

TEST_F(SplashTest, TheGroundIsOpaqueAndTheProportionsFollowTheWidth)
{
    const wxBitmap bitmap = ryn::drawSplashBitmap(1.0);
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_GE(image.GetWidth(), 320);
    // The product is truncated, not rounded: a width of 320 gives 452.48 and so a height of 452.
    EXPECT_EQ(int(image.GetWidth() * 1.414), image.GetHeight());
    // Samples near the top left corner, near the right edge halfway down and in the bottom row,
    // places that neither logo nor title reaches.
    for (const wxPoint at : {wxPoint(1, 1), wxPoint(image.GetWidth() - 2, image.GetHeight() / 2),
                             wxPoint(image.GetWidth() / 2, image.GetHeight() - 1)})
    {
        EXPECT_TRUE(isGround(image, at.x, at.y)) << at.x << "," << at.y;
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(255, image.GetAlpha(at.x, at.y));
    }
    // The title is drawn in white a quarter down.
    bool white = false;
    // Looks through 30 rows and stops at the first bright pixel. The threshold of 200 also accepts
    // strokes that smoothing has made slightly grey.
    for (int y = image.GetHeight() / 4; y < image.GetHeight() / 4 + 30 && !white; ++y)
        for (int x = 0; x < image.GetWidth() && !white; ++x)
            white = image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
    EXPECT_TRUE(white);
    // The logo is centred in the top quarter, away from the ground colour.
    int logo = 0;
    // One row at an eighth of the height, the middle of the top quarter, must cross the logo.
    for (int x = 0; x < image.GetWidth(); ++x)
        logo += isGround(image, x, image.GetHeight() / 8) ? 0 : 1;
    EXPECT_GT(logo, 0);
}

TEST_F(SplashTest, TheLogoStaysInTheBandAboveTheTitle)
{
    // The title starts a quarter down and the logo is centred above it: a logo taller than
    // that band is cut at the top and drawn over the title.
    const wxImage image = ryn::drawSplashBitmap(1.0).ConvertToImage();
    const ulvo::gui::wx::Icon logo = ulvo::gui::wx::ThemedPngIcon(L"ulvo_logo_150.png");
    ASSERT_FALSE(logo.isEmpty());
    const wxBitmap picture = logo.source()->bitmap(100);
    EXPECT_EQ(150, picture.GetWidth());
    EXPECT_LE(picture.GetHeight(), image.GetHeight() / 4);
    // Nothing but ground in the rows between the logo and the title.
    const int quarter = image.GetHeight() / 4;
    // First row below the centred logo. With a quarter of 113 rows and a logo 100 high, the gap
    // above is 13 / 2 = 6, the logo ends at 106, and rows 106 to 112 must be plain ground.
    const int logoBottom = (quarter - picture.GetHeight()) / 2 + picture.GetHeight();
    for (int y = logoBottom; y < quarter; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ASSERT_TRUE(isGround(image, x, y)) << x << "," << y;
}

TEST_F(SplashTest, TheShownWindowShowsTheBitmap)
{
    ulvo::gui::wx::SplashFrame* splash = ryn::createSplash();
    splash->Show();
    shelltest::settle();
    wxBitmap shown;
    ulvo::gui::wx::captureWindow(splash, shown);
    ASSERT_TRUE(shown.IsOk());
    const wxImage screen = shown.ConvertToImage();
    const wxImage drawn = splash->shownPicture().ConvertToImage();
    // The loops below read both images with the bounds of the drawn one, so equal sizes are a
    // precondition and not just a result.
    ASSERT_EQ(drawn.GetSize(), screen.GetSize());
    int differing = 0;
    // Every third pixel in both directions, about a ninth of the picture, keeps the comparison
    // quick.
    for (int y = 0; y < drawn.GetHeight(); y += 3)
        for (int x = 0; x < drawn.GetWidth(); x += 3)
            differing +=
                (drawn.GetRed(x, y) != screen.GetRed(x, y) || drawn.GetGreen(x, y) != screen.GetGreen(x, y) ||
                 drawn.GetBlue(x, y) != screen.GetBlue(x, y))
                    ? 1
                    : 0;
    EXPECT_EQ(0, differing);
    EXPECT_TRUE(isGround(screen, 2, 2));
    splash->close();
    shelltest::settle();
}

TEST_F(SplashTest, AMessageBoxShowsOnlyOnceTheSplashHasGone)
{
    // As at start-up: the main frame is shown and the splash lies above it.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"Main");
    frame->Show();
    // The guarded pointer turns false once the window is destroyed. The closer's callback and the
    // hook test it before use, and the end of the test uses it to see that the splash is really
    // gone.
    ulvo::GuardedPtr<ulvo::gui::wx::SplashFrame> splash(ryn::createSplash());
    splash->Show();
    shelltest::settle();
    ryn::SplashModalCloser closer(
        [&]
        {
            if (splash)
                splash->close();
        });
    // The program's own box, which a test can answer.
    ulvo::gui::wx::App::setThemeMode(1);
    // Starts as true so that the test also fails when the hook never runs.
    bool shownWithSplash = true;
    {
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                shownWithSplash = splash && splash->IsShown();
                dialog->EndModal(wxID_OK);
            });
        ulvo::gui::wx::msgbox::AppWarningBox(L"Read me", wxOK, frame);
    }
    // The theme mode is application-wide, so it is set back before the expectations.
    ulvo::gui::wx::App::setThemeMode(0);
    EXPECT_FALSE(shownWithSplash);
    shelltest::settle();
    EXPECT_FALSE(splash);
    frame->Destroy();
    shelltest::settle();
}

// Runs without the fixture. The record says which registrations were made; the last four
// expectations then use some of them, for example by creating a dock component by name and looking
// up a lexer.
TEST(ProgramServices, TheStartUpRegistrationsAreMadeAndTheLimitsQueueRuns)
{
    ryn::registerProgramServices();
    const ryn::StartupRecord& record = ryn::startupRecord();
    EXPECT_TRUE(record.dockComponentTypes);
    EXPECT_TRUE(record.layerIconDrawing);
    EXPECT_TRUE(record.predefinedGradients);
    EXPECT_TRUE(record.toolkitSystemColours);
    EXPECT_TRUE(record.projectItemClasses);
    EXPECT_TRUE(record.workspaceWindowTypes);
    EXPECT_TRUE(record.autoHideFrames);
    EXPECT_TRUE(record.limitsQueue);
    EXPECT_TRUE(record.paletteAndPlotSettings);
    EXPECT_EQ(ryn::paletteFileExtension, L"rynpal");
    EXPECT_NE(nullptr, createDockComponent(L"DockDocument").get());
    EXPECT_TRUE(ryn::LimitsQueue::instance().isEnabled());
    EXPECT_NE(ryn::findContainerLexer("ulvomath"), nullptr);
}

} // namespace
