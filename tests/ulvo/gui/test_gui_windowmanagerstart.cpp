// A window manager started under windows the program already shows.
#include "ulvo_gui_wx_frame.h"

#include "gui_pump.h"
#include "test_window_manager.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

namespace
{

namespace uw = ulvo::gui::wx;

// Without a window manager the keyboard follows the pointer, and the toolkit keeps track of that
// only while it knows of none: a frame that had the keyboard so when one started kept it for good
// to the toolkit, and was never told it became the active window again.
TEST(WindowManagerStart, AFrameThatHadTheKeyboardUnderThePointerBecomesActiveAgain)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_FALSE(ulvo::testing::TestWindowManager::toolkitSeesOne());
    auto* first = new uw::Frame(nullptr, "First", wxSize(400, 300), wxDEFAULT_FRAME_STYLE, "first");
    first->Show();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return first->IsShownOnScreen(); }));
    const wxRect onScreen = first->GetScreenRect();
    ulvo::testing::XTestPointer::moveTo(onScreen.x + onScreen.width / 2, onScreen.y + onScreen.height / 2);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return first->IsActive(); }));
    auto* second = new uw::Frame(nullptr, "Second", wxSize(300, 200), wxDEFAULT_FRAME_STYLE, "second");
    {
        const ulvo::testing::TestWindowManager windowManager;
        second->Show();
        EXPECT_TRUE(ulvo::testing::pumpGuiUntilActive(*second));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntilActive(*first));
    }
    const wxWeakRef<wxFrame> firstGone(first);
    const wxWeakRef<wxFrame> secondGone(second);
    first->Destroy();
    second->Destroy();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !firstGone && !secondGone; }));
}

} // namespace
