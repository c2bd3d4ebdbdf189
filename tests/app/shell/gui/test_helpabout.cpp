/*
 * Checks what the frame tells its user: how the help command behaves without the help book, what
 * the about box says of the build, and how full screen announces the way out. The tests use the
 * common frame fixture as it is, without opening a project. Where a message box could appear it is
 * suppressed and its text read back, so no test waits for an answer. The help tests count on a
 * machine where the help book is not installed.
 */
#include "shell_frame_fixture.h"

#include "shell_aboutbox.h"
#include "shell_startpage.h"

#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_hyperlink.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_versioninfo.h"

#include <boost/version.hpp>
#include <gtk/gtk.h>
#include <wx/version.h>

namespace
{

using HelpAboutTest = shelltest::MainFrameFixture;

// Searches all levels below root, since the wanted window may sit inside nested panels. The root
// itself is not tested, and a class derived from Window counts as a match.
template<class Window>
bool holdsWindowOf(wxWindow* root)
{
    for (wxWindow* child : root->GetChildren())
    {
        if (dynamic_cast<Window*>(child) != nullptr || holdsWindowOf<Window>(child))
            return true;
    }
    return false;
}

TEST_F(HelpAboutTest, WithoutTheHelpBookEveryRequestSaysSoAndMakesNoController)
{
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    // The second request shows that the first failure left no controller behind and that the
    // message comes again.
    for (int press = 0; press < 2; ++press)
    {
        EXPECT_FALSE(frame->onHelp());
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"Cannot find help file.") << press;
        EXPECT_FALSE(frame->hasHelpController());
    }
    EXPECT_FALSE(frame->showHelpContext(7));
}

// Nothing ships the help book: the command and the start page's link say so instead of failing.
TEST_F(HelpAboutTest, WithoutTheHelpBookHelpIsOfferedDisabledWithItsReasonAndF1AsksNothing)
{
    // A precondition: with the help book installed, nothing below would hold, so the test stops
    // here.
    ASSERT_FALSE(AppMainFrame::helpInstalled());
    const ulvo::gui::wx::Action& help = frame->actions()[FrameAction::HelpHelp];
    EXPECT_FALSE(help.isEnabled());
    EXPECT_EQ(help.menuHelp(), AppMainFrame::helpMissingText());
    EXPECT_EQ(help.description(), AppMainFrame::helpMissingText());
    EXPECT_NE(help.menuHelp().Find(L"RYNManual"), wxNOT_FOUND);
    // A disabled menu item shows no status text: its tool tip carries the reason.
    wxMenu* helpMenu = frame->GetMenuBar()->GetMenu(frame->GetMenuBar()->FindMenu(L"Help"));
    ASSERT_NE(helpMenu, nullptr);
    // GTK returns a newly allocated string, or null when there is no tooltip. Null is compared as
    // an empty text, and g_free() accepts it too.
    gchar* tip = gtk_widget_get_tooltip_text(helpMenu->FindItemByPosition(0)->GetMenuItem());
    EXPECT_EQ(wxString::FromUTF8(tip != nullptr ? tip : ""), AppMainFrame::helpMissingText());
    g_free(tip);

    // Lives to the end of the test. With a window manager the frame can become active, which the
    // test waits for before it presses F1.
    const ulvo::testing::TestWindowManager windowManager;
    frame->Raise();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return frame->IsActive(); }));
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    ulvo::testing::XTestKeyboard::tap("F1");
    settle();
    // An empty text means that F1 did not even bring up the message about the missing file.
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"");

    ryn::StartPagePanel page(frame);
    EXPECT_FALSE(page.helpLink()->IsEnabled());
    EXPECT_EQ(page.helpLink()->GetToolTipText(), AppMainFrame::helpMissingText());
}

TEST_F(HelpAboutTest, TheVersionBlockNamesTheBuildAndTheLibrariesItWasBuiltWith)
{
    ulvo::FileVersionInfo program;
    // The record is filled by hand, so the lines can be compared exactly: 4, 2, 38 and 1946 become
    // "Version 4.2.38 build 1946".
    ASSERT_TRUE(program.loadRecord({4, 2, 38, 1946, "2026-12-19 10:00", "(c) ULVO"}));
    const ulvo::String block = ryn::AboutBox::versionBlock(&program);
    // Counts lines from 0, and n has to be a line the block really has.
    const auto line = [&block](int n) { return wxSplit(block, '\n')[n]; };
    EXPECT_EQ(line(0), L"Version 4.2.38 build 1946");
    EXPECT_EQ(line(1), L"Built On 2026-12-19 10:00");
    EXPECT_EQ(line(2), L"Supported ECU Definition File Version: ULVO INI File V3.34");
    EXPECT_EQ(line(4), wxString::Format("wxWidgets Version: %d.%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION,
                                        wxRELEASE_NUMBER));
    // Boost packs its version into one number: 108300 gives 108300 / 100000 = 1, then 1083 % 1000
    // = 83, then 108300 % 100 = 0, so 1.83.0.
    EXPECT_EQ(line(5), wxString::Format("Boost Library Version: %d.%d.%d", BOOST_VERSION / 100000,
                                        BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100));

    ryn::AboutBox box(frame);
    EXPECT_TRUE(box.hasLogo());
    EXPECT_TRUE(holdsWindowOf<ulvo::gui::wx::ImageWidget>(&box));
    EXPECT_TRUE(box.licenceFolder().EndsWith(L"licenses")) << box.licenceFolder();
}

TEST_F(HelpAboutTest, EachEntryIntoFullScreenTellsHowToLeaveAndLeavingClosesTheLatestNotice)
{
    frame->setFullScreen(true);
    settle();
    const auto first = frame->fullScreenNotification();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->message.Contains(L"Press 'F11' to exit full screen mode."));
    EXPECT_FALSE(frame->toolBar()->IsShown());
    // The frame is still in full screen here. The repeated call has to bring a new notice, not
    // return the first.
    frame->setFullScreen(true);
    settle();
    const auto second = frame->fullScreenNotification();
    ASSERT_NE(second, first);
    frame->setFullScreen(false);
    settle();
    // A notice that is fading out may still be on the screen, so it counts as closed.
    EXPECT_FALSE(second->isShown() && !second->isFadingOut());
    EXPECT_TRUE(first->isShown() && !first->isFadingOut()) << "only the latest one is closed";
    EXPECT_TRUE(frame->toolBar()->IsShown());

    frame->setFullScreen(true);
    settle();
    // Calling front() on an empty list is undefined, so the test stops here if the notice has no
    // button.
    ASSERT_FALSE(frame->fullScreenNotification()->actions.empty());
    frame->fullScreenNotification()->actions.front().callback();
    settle();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(frame->toolBar()->IsShown()) << "the notice's button leaves full screen too";
}

TEST_F(HelpAboutTest, NoNoticeWhileMessageBoxesAreSuppressed)
{
    // Has to be in place before full screen is entered, since that is when the notice would be
    // made.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    frame->setFullScreen(true);
    EXPECT_EQ(frame->fullScreenNotification(), nullptr);
    frame->setFullScreen(false);
}

} // namespace
