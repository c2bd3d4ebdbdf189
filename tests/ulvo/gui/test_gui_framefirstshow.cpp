// A frame's first show under a window manager that tells frame extents.
#include "ulvo_gui_wx_frame.h"

#include "gui_pump.h"
#include "test_window_manager.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/weakref.h>

namespace
{

// The toolkit shows a new window at the size of its two by one pixel stand-in until the window
// manager answers; a menu bar laid out in two pixels is a Gtk-CRITICAL, which fails the test.
TEST(FrameFirstShow, AMenuBarIsLaidOutAtTheFramesOwnWidthFromTheStart)
{
    const ulvo::testing::TestWindowManager windowManager;
    auto* frame = new ulvo::gui::wx::Frame(nullptr, "Menus", wxSize(640, 480),
                                           wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW, "frame");
    auto* menus = new wxMenuBar;
    for (const char* title : {"Setup", "Edit", "Tools", "Window", "Help"})
    {
        auto* menu = new wxMenu;
        menu->Append(wxID_ANY, "Item");
        menus->Append(menu, title);
    }
    frame->SetMenuBar(menus);
    frame->Show();
    EXPECT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return frame->IsShownOnScreen() && menus->GetSize().x > 600; }))
        << menus->GetSize().x;
    const wxWeakRef<wxFrame> gone(frame);
    frame->Destroy();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !gone; }));
}

} // namespace
