// "Create Log" from the dialog's button to the log the main frame opens: a schema-based setup
// made in code, the simulated logger, the processor under its progress dialog, the save prompt.
#include "../../kps/kps_test_tree.h"
#include "setuptest_dialog.h"
#include "setuptest_kpdlog.h"
#include "setuptest_page_fixture.h"

#include "browse_logfiledialog.h"
#include "modal_answer_hook.h"
#include "project_lognotes.h"
#include "project_mainframeservices.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"

#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_tempfile.h"

#include <date/tz.h>
#include <wx/dirdlg.h>

#include <filesystem>
#include <fstream>

namespace
{

using ryn::SetupTestKpdLog;
using ryn::testing::Node;
using ryn::testing::settle;

// Main frame services that record the path of each log they are asked to open; the other calls do
// nothing or return a neutral value. A test compares the whole list, so an unexpected second
// opening shows up as well.
class OpenedLogs : public AppMainFrameServices
{
public:
    explicit OpenedLogs(wxWindow* window) : m_window(window) {}
    wxWindow* frameWindow() override { return m_window; }
    wxWindow* currentWorkPageWindow() override { return nullptr; }
    void setModified(bool) override {}
    void forceModified() override {}
    void postLogHintUpdate() override {}
    void updateLogCommands() override {}
    void updateToggles() override {}
    void setStatusText(const ulvo::String&) override {}
    int windowProcDepth() override { return 0; }
    void loadDroppedLogFile(const ulvo::String&) override {}
    void loadLoggerSetupF(const ulvo::String&) override {}
    void openSetupDescriptor(const ulvo::String&) override {}
    void loadProjectFile(const ulvo::String&, bool, bool) override {}
    bool openZorAzainitionFile(const ulvo::String&) override { return false; }
    bool openLogFile(const ulvo::String& path) override
    {
        opened.push_back(path.utf8_string());
        return true;
    }

    std::vector<std::string> opened;

private:
    wxWindow* m_window;
};

// The native folder picker keeps its answer where only the picker itself writes it.
struct DirDialogAnswer : wxDirDialog
{
    static void set(wxDirDialog& dialog, const std::string& path)
    {
        // The member is protected in the dialog's base. Named through this derived struct, it
        // gives a pointer to member of the base class, which can be applied to a plain
        // wxDirDialog; the dialog passed in need not be a DirDialogAnswer.
        dialog.*(&DirDialogAnswer::m_path) = ulvo::fromUtf8(path.c_str());
    }
};

// Answers the folder question and the save prompt as the user would; the progress dialog runs.
class CreateLogAnswers : public TestModalHook
{
public:
    // An empty target means that the save prompt is cancelled.
    CreateLogAnswers(std::string folder, std::string target)
        : m_folder(std::move(folder)), m_target(std::move(target))
    {
    }

    std::vector<std::string> titles;
    std::string offeredName;

protected:
    // Returning wxID_NONE lets the dialog run as usual, while another value becomes its answer
    // without showing it. The titles are kept in order, so the list also tells how far a run got.
    int Enter(wxDialog* dialog) override
    {
        if (auto* folder = dynamic_cast<wxDirDialog*>(dialog))
        {
            titles.push_back(folder->GetMessage().utf8_string());
            DirDialogAnswer::set(*folder, m_folder);
            return wxID_OK;
        }
        if (auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog))
        {
            titles.push_back(dialog->GetTitle().utf8_string());
            if (m_target.empty())
                return BrowseLogFileDialog::kCancel;
            // Read before setPath replaces it, so this is the name the dialog itself proposed.
            offeredName = browse->resultPath().utf8_string();
            browse->setPath(ulvo::fromUtf8(m_target.c_str()));
            browse->setNotes(L"Typed at the save prompt");
            return BrowseLogFileDialog::kOk;
        }
        titles.push_back(dialog->GetTitle().utf8_string());
        // Twenty seconds bound the whole run. The call to watch just posts its first look and
        // returns, so the dialog can go on into its modal loop.
        if (auto* progress = dynamic_cast<ulvo::gui::wx::ProgressDialog*>(dialog))
            watch(progress, std::chrono::steady_clock::now() + std::chrono::seconds(20));
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

public:
    // What the progress dialog showed when it ended or was given up on.
    std::string progressLog;

private:
    // A failed run keeps the dialog open: give up on it as the user would, keeping its log.
    void watch(ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> dialog,
               std::chrono::steady_clock::time_point end)
    {
        // Each posted call takes one look and posts the next, so the polling ends by itself once
        // the dialog is gone or no longer modal. The guarded pointer is read anew each time
        // because the dialog may be destroyed between two posts.
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [this, dialog, end]
            {
                ulvo::gui::wx::ProgressDialog* shown = dialog.get();
                if (!shown || !shown->IsModal())
                    return;
                // Copied on each turn and before the time check, so the text of a run that is
                // given up on is still there for the test's failure message.
                progressLog = shown->log()->GetValue().utf8_string();
                if (std::chrono::steady_clock::now() > end)
                    return shown->abort();
                // Limits the polling to about 200 turns a second.
                wxMilliSleep(5);
                watch(dialog, end);
            }));
    }

    std::string m_folder;
    std::string m_target;
};

// A logger of 4096-byte blocks ticking ten times a second whose message "S" has two fields, both
// logged.
std::shared_ptr<ryn::LoggerSetupKps> simulatedSetup(const std::string& path)
{
    ryn::kps::SetupFile file;
    const Node logger(file.createLoggerItem());
    logger.wide(2020, u"ulvo").text(ryn::kps::VID_NAME, "Sim").u16(8038, 0).u64(13514, 10);
    logger.text(2032, "UTC").text(2033, "Europe/London").u32(10059, 4096);
    logger.add(264).u16(8040, 0).u64(13514, 1);
    const Node message = logger.add(ryn::kps::TID_SOURCE)
                             .add(224)
                             .add(265)
                             .u16(8052, 1)
                             .add(245, "S")
                             .u8(ryn::kps::VID_LOGGING_UNIT, 1)
                             .u16(1044, 4);
    const Node fields[] = {message.add(246, "A").u16(8054, 0).u8(6074, 16).u8(6075, 0),
                           message.add(246, "B").u16(8054, 16).u8(6074, 16).u8(6075, 0)};
    const Node group = logger.add(ryn::kps::TID_LOG_GROUP, "Everything").u16(8057, 0).u64(13514, 1);
    // The group's entries refer to the field items instead of describing the fields again, so both
    // fields must exist before this loop.
    for (const Node& field : fields)
        ryn::kps::Item(group.add(100).item()).setReference(1, ryn::kps::Item(field.item()));
    auto setup = ryn::LoggerSetupKps::fromItem(file.loggerItem());
    setup->setPath(ulvo::fromUtf8(path.c_str()));
    return setup;
}

class SetupTestCreateLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        dialog = new ryn::SetupTestDialog(frame);
        setup = simulatedSetup(folder / "Track day.v2.kps");
        // The dialog gets a guarded pointer that does not own the setup; the fixture's shared
        // pointer keeps it alive until TearDown has destroyed the dialog.
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(setup.get()));
    }
    void TearDown() override
    {
        // The child goes before its parent, and settle completes the deferred deletions while app
        // still exists.
        dialog->Destroy();
        frame->Destroy();
        settle();
    }
    // Counts regular files at the top level of the temporary folder. Directories are left out, so
    // a folder made there does not change the result.
    std::size_t temporaryFiles() const
    {
        const std::filesystem::path temp = std::filesystem::path(ulvo::fs::tempPath().utf8_string());
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            count += entry.is_regular_file();
        return count;
    }

    ScopedUlvoApp app;
    ulvo::testing::ScratchFolder folder;
    wxFrame* frame = nullptr;
    ryn::SetupTestDialog* dialog = nullptr;
    std::shared_ptr<ryn::LoggerSetupKps> setup;
};

// Takes the whole path with every question answered. onCreateLog returns after the last dialog has
// closed, so the checks need no event pump.
TEST_F(SetupTestCreateLog, ASavedLogOpensInTheMainFrameWithItsNotes)
{
    // Declared before the scope object that installs it, so the services outlive their
    // installation.
    OpenedLogs services(frame);
    ScopedMainFrameServices installed(&services);
    // A suppressed box leaves its text in pendingMessage; an empty text after the run therefore
    // shows that no error or question was raised.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    // Nothing in this test creates the folder, so the run has to do it before it can write the
    // files checked below.
    const std::string cards = folder / "cards";
    const std::string target = folder / "saved.ulvolog";
    CreateLogAnswers answers(cards, target);
    ASSERT_TRUE(dialog->createLogButton()->IsEnabled());
    dialog->onCreateLog();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage().utf8_string(), "") << answers.progressLog;
    EXPECT_EQ(answers.titles, (std::vector<std::string>{"Select Folder for Logger Files",
                                                        "Process Simulated Log", "Save Processed Log File"}));
    // The setup is called "Track day.v2.kps": the proposed name drops ".v2" along with the
    // extension and gets the log's own extension.
    EXPECT_EQ(std::filesystem::path(answers.offeredName).filename(), "Track day.ulvolog")
        << answers.offeredName;
    for (const char* name : {"kpd_info.kpi", "kpd_conf.kps", "kpd_base.kpb", "kpd_runs.kpr", "log_0001.kpd"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(cards) / name)) << name;
    // One entry, and it is the path chosen at the prompt, not that of a temporary log.
    EXPECT_EQ(services.opened, std::vector<std::string>{target});
    ASSERT_TRUE(std::filesystem::exists(target));
    ulvo::String text;
    ulvo::String meta;
    // Read back from the saved file, which proves that the typed notes were written there and not
    // just kept in the dialog.
    readLogNotes(ulvo::fromUtf8(target.c_str()), text, meta);
    EXPECT_EQ(text.utf8_string(), "Typed at the save prompt");
}

TEST_F(SetupTestCreateLog, ACancelledSaveLeavesNoTemporaryLogAndOpensNothing)
{
    OpenedLogs services(frame);
    ScopedMainFrameServices installed(&services);
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    CreateLogAnswers answers(folder / "cards", "");
    // Taken before the run, so that the comparison at the end covers whatever the run itself put
    // into the temporary folder.
    const std::size_t before = temporaryFiles();
    dialog->onCreateLog();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage().utf8_string(), "");
    // Three titles show that the run got as far as the save prompt. One that stopped earlier could
    // also open nothing and leave no file, and the two checks below would then prove little.
    EXPECT_EQ(answers.titles.size(), 3u);
    EXPECT_TRUE(services.opened.empty());
    EXPECT_EQ(temporaryFiles(), before);
}

TEST_F(SetupTestCreateLog, AnExistingRunListIsNamedAloneAndNotAnsweringYesWritesNothing)
{
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    const std::string cards = folder / "cards";
    std::filesystem::create_directories(cards);
    // Of the files a run writes, just this one is present, so the question must list a single
    // path.
    folder.write("cards/kpd_runs.kpr", "runs of another day");
    CreateLogAnswers answers(cards, folder / "saved.ulvolog");
    dialog->onCreateLog();
    const std::string runList = (std::filesystem::path(cards) / "kpd_runs.kpr").string();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage().utf8_string(),
              "Overwrite Files?\n\nThe following files already exist:\n" + runList +
                  "\n\nSelect 'Yes' to overwrite all, select 'No' to cancel.");
    // The folder question is the sole dialog: neither the processing nor the save prompt was
    // reached.
    EXPECT_EQ(answers.titles, std::vector<std::string>{"Select Folder for Logger Files"});
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(cards))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kpd_runs.kpr"});
    // The listing above cannot show a file that was rewritten under its old name, so the content
    // is compared too.
    std::ifstream in(runList);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "runs of another day");
}

TEST(SetupTestZones, NamesTheDatabaseKnowsOnly)
{
    // locate_zone returns a pointer into the loaded time zone database, so the same name gives the
    // same pointer and comparing addresses is enough.
    const ryn::RunZonePair zones = SetupTestKpdLog::lookUpZones({"Europe/London", "UTC"});
    EXPECT_EQ(zones.source, date::locate_zone("Europe/London"));
    EXPECT_EQ(zones.target, date::locate_zone("UTC"));
    // date::locate_zone throws for an unknown name; lookUpZones has to turn that into a pair that
    // is not active.
    EXPECT_FALSE(SetupTestKpdLog::lookUpZones({"Mars/Olympus", "UTC"}).isActive());
    EXPECT_EQ(SetupTestKpdLog::lookUpZones({"", "UTC"}).source, nullptr);
}

} // namespace
