/*
 * Runs the check of the temporary folder against a setting that is broken on purpose, and answers
 * the resulting dialog through a modal hook. The fixture replaces the disk probe and points the
 * setting at a plain file, so the check fails the same way on any machine. Each dialog test then
 * ends the dialog with a different id and looks at how often it came back and what changed in the
 * settings. The last test replaces the broken setting and checks the names made for temporary
 * files.
 */
#include "shell_frame_fixture.h"

#include "shell_tempfolder.h"
#include "shell_tempservices.h"

#include "modal_answer_hook.h"

#include "ulvo_tempfile.h"

#include <wx/checkbox.h>
#include <wx/generic/stattextg.h>
#include <wx/stattext.h>

#include <fstream>

namespace
{

// Every label in the dialog, joined, so a test can look for the texts it shows.
void collectLabels(wxWindow* window, std::string& text)
{
    // Depth first through the children. Both classes are tested because the generic static text
    // does not derive from wxStaticText.
    for (wxWindow* child : window->GetChildren())
    {
        if (dynamic_cast<wxGenericStaticText*>(child) != nullptr ||
            dynamic_cast<wxStaticText*>(child) != nullptr)
            text += child->GetLabel().utf8_string() + "\n";
        collectLabels(child, text);
    }
}

// Returns the first check box in depth-first order, or null when the window has none below it.
wxCheckBox* findCheckBox(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
            return box;
        if (wxCheckBox* box = findCheckBox(child))
            return box;
    }
    return nullptr;
}

class TempFolderDialogTest : public ::testing::Test
{
protected:
    TempFolderDialogTest()
    {
        m_app.app().resources().addTable(programImageResources());
        // The probe belongs to a singleton. This one reports 5,000,000,000 free and answers true
        // to the second question, so that neither the machine's disk nor its permissions affect
        // the result; the file used as the base folder remains the sole problem.
        ryn::ProgramTempFolder::instance().setProbe({[](const ulvo::String&, std::uint64_t& free)
                                                     {
                                                         free = 5000000000ull;
                                                         return true;
                                                     },
                                                     [](const ulvo::String&) { return true; }});
        UserSettings& settings = UserSettings::instance();
        // Must be off, or the interactive check would stay silent and the hooks would never run.
        settings.dontShowTempDirProblems = false;
        // A file where a folder should be.
        std::ofstream(m_sandbox / "tmp/not-a-folder") << "x";
        settings.setTempFolder(ulvo::fromUtf8((m_sandbox / "tmp/not-a-folder").c_str()));
    }
    ~TempFolderDialogTest() override { ryn::ProgramTempFolder::instance().setProbe({}); }

    // Declaration order matters: the sandbox comes first and goes last, so the settings and the
    // application live inside it.
    shelltest::ShellSandbox m_sandbox;
    shelltest::SettingsKeeper m_keeper;
    ScopedUlvoApp m_app;
};

TEST_F(TempFolderDialogTest, AFileAsBaseIsReportedAndTheSystemFolderRepairsIt)
{
    // The check returns a problem text, and an empty string when the folder is usable, as the end
    // of this test expects after the repair.
    EXPECT_NE(std::string::npos,
              ryn::checkTempFolder().utf8_string().find("Base temporary folder path is invalid"));
    int shown = 0;
    std::string labels;
    bool hasSystemButton = false;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            ++shown;
            EXPECT_EQ(wxString("Temporary Folder Problem"), dialog->GetTitle());
            collectLabels(dialog, labels);
            // Looked up before the dialog ends; the id of the button is also the modal result that
            // the check acts on.
            hasSystemButton = dialog->FindWindow(ryn::kTempUseSystemFolder) != nullptr;
            dialog->EndModal(ryn::kTempUseSystemFolder);
        });
    ryn::checkTempFolderInteractive(nullptr);
    // The check repeats until the folder works or the user gives up. One showing means that the
    // system folder was accepted at once.
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(hasSystemButton);
    EXPECT_NE(std::string::npos, labels.find("You need to fix a problem with the temporary folder setup."));
    EXPECT_NE(std::string::npos, labels.find("RYN requires a working temporary folder"));
    EXPECT_NE(std::string::npos, labels.find("not-a-folder"));
    EXPECT_EQ(ulvo::fs::systemTempFolder(), UserSettings::instance().tempFolder());
    EXPECT_EQ(ulvo::String(), ryn::checkTempFolder());
}

TEST_F(TempFolderDialogTest, ContinueWithTheBoxTickedSilencesLaterChecks)
{
    int shown = 0;
    {
        // The block ends this hook before the next one is installed, so the second check is
        // answered by the refusing hook alone.
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                ++shown;
                wxCheckBox* box = findCheckBox(dialog);
                ASSERT_NE(nullptr, box);
                EXPECT_EQ(wxString("Don't show this message again."), box->GetLabel());
                box->SetValue(true);
                dialog->EndModal(ryn::kTempContinue);
            });
        ryn::checkTempFolderInteractive(nullptr);
    }
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(UserSettings::instance().dontShowTempDirProblems);
    // It reports the failure but still ends the dialog, since an unanswered modal dialog would
    // hang the test run.
    AnswerHook refuse(
        [&](wxDialog* dialog)
        {
            ADD_FAILURE() << "shown again";
            dialog->EndModal(ryn::kTempContinue);
        });
    ryn::checkTempFolderInteractive(nullptr);
}

TEST_F(TempFolderDialogTest, ClosingTheDialogChecksAgain)
{
    int shown = 0;
    // The result depends on the count: the first showing returns wxID_CANCEL, which leads to a new
    // check and the same dialog; the second returns kTempContinue and ends the loop, so shown is
    // 2.
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            // The first close changes nothing and asks again; the second gives up.
            dialog->EndModal(++shown == 1 ? wxID_CANCEL : ryn::kTempContinue);
        });
    ryn::checkTempFolderInteractive(nullptr);
    EXPECT_EQ(2, shown);
    // Continuing without ticking the box must not silence later checks.
    EXPECT_FALSE(UserSettings::instance().dontShowTempDirProblems);
}

TEST_F(TempFolderDialogTest, NamesAreUniqueInTheProgramFolder)
{
    // The fixture's setting names a file, in which no folder can be made, so it is replaced first.
    UserSettings::instance().setTempFolder(ulvo::String());
    const ulvo::String first = ryn::makeTempFileName(L"job");
    const ulvo::String second = ryn::makeTempFileName(L"job");
    EXPECT_NE(first, second);
    // The two names share the folder, the prefix with its dash and the extension; what lies
    // between must differ.
    EXPECT_TRUE(first.StartsWith(ryn::programTempFolder() + L"/job-"));
    EXPECT_TRUE(second.EndsWith(L".tmp"));
}

} // namespace
