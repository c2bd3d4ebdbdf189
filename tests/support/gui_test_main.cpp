// Test entry point for suites that open windows: starts the toolkit on an X11 display of the
// process's own first.
#include "test_display.h"
#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/init.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    std::unique_ptr<ulvo::testing::TestDisplay> display;
    try
    {
        display = std::make_unique<ulvo::testing::TestDisplay>();
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 2;
    }
    setenv("GDK_BACKEND", "x11", 1);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        // The toolkit's own message goes to a log that is never shown here.
        const char* display = std::getenv("DISPLAY");
        std::cerr << "cannot start the toolkit on DISPLAY=" << (display ? display : "(none)") << '\n';
        return 2;
    }
    const int result = RUN_ALL_TESTS();
    // wxGTK frees a selection's data only when told it lost the selection, and its clean-up
    // clears the clipboard alone: the text an editor selected would stay in the primary one.
    wxTheClipboard->UsePrimarySelection(true);
    wxTheClipboard->Clear();
    wxTheClipboard->UsePrimarySelection(false);
    wxTheApp->OnExit();
    ulvo::gui::wx::GuiThreadQueue::closeForExit();
    wxEntryCleanup();
    return result;
}
