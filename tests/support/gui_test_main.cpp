// Test entry point for suites that open windows: starts the toolkit on an X11 display of the
// process's own first.
#include "modal_answer_hook.h"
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

namespace
{

// Registered before every test's own hooks, so asked last: a modal dialog that opens while no
// test hook is there would wait for an answer that never comes. It fails the test and ends the
// dialog as Escape would.
class UnansweredDialogGuard : public wxModalDialogHook
{
public:
    UnansweredDialogGuard() { Register(); }
    ~UnansweredDialogGuard() override { Unregister(); }
    UnansweredDialogGuard(const UnansweredDialogGuard&) = delete;
    UnansweredDialogGuard& operator=(const UnansweredDialogGuard&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (TestModalHook::anyRegistered())
            return wxID_NONE;
        ADD_FAILURE() << "A modal dialog opened with no answer hook: \"" << dialog->GetTitle().utf8_string()
                      << "\": " << dialogText(dialog);
        return wxID_CANCEL;
    }
};

// The toolkit's assertion opens a box of its own, outside every hook: the test fails instead.
void failOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "Toolkit assertion in " << function.utf8_string() << ": " << condition.utf8_string() << " "
        << message.utf8_string();
}

} // namespace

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
    wxSetAssertHandler(failOnAssertion);
    int result = 0;
    {
        const UnansweredDialogGuard guard;
        result = RUN_ALL_TESTS();
    }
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
