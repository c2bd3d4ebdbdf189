#include "shell_frame_fixture.h"

#include "project_appproject.h"

#include "log_file.h"

#include "modal_answer_hook.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_shutdowncheck.h"

#include <filesystem>
#include <fstream>

namespace
{

class OpenLogsTest : public shelltest::MainFrameFixture
{
protected:
    OpenLogsTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        if (m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py"))
        {
            first = ulvo::fromUtf8(m_logs.path("sized.wnlog").c_str());
            second = ulvo::fromUtf8(m_logs.path("second.wnlog").c_str());
        }
        frame->startup();
    }

    std::size_t logCount() const { return std::size_t(frame->project()->logFileCount()); }
    bool awaitLoaded(std::size_t count)
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                std::size_t loaded = 0;
                for (unsigned i = 0; i < frame->project()->logFileCount(); ++i)
                    loaded += frame->project()->logFileAt(i)->isLoaded() ? 1 : 0;
                return loaded >= count;
            });
    }

    ulvo::String first;
    ulvo::String second;

protected:
    ulvo::testing::FixtureFolder m_logs;
};

TEST_F(OpenLogsTest, ADropOntoAProjectWithoutLogsOpensWithoutAQuestion)
{
    ASSERT_TRUE(frame->startupFinished());
    AnswerHook hook(
        [](wxDialog* dialog)
        {
            ADD_FAILURE() << "asked";
            dialog->EndModal(ChoiceCancel);
        });
    frame->loadDroppedLogFile(first);
    EXPECT_EQ(1u, logCount());
    EXPECT_TRUE(awaitLoaded(1));
}

TEST_F(OpenLogsTest, ADropOntoAProjectWithLogsOffersTheCurrentProjectWithCancelAsDefault)
{
    frame->loadDroppedLogFile(first);
    ASSERT_TRUE(awaitLoaded(1));
    std::vector<int> offered;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            for (int id : {DropAdd, DropCloseOthers, DropLastProject, DropLastProjectOnly, DropNewProject,
                           DropExistingProject, ChoiceCancel})
                if (dialog->FindWindow(id) != nullptr)
                    offered.push_back(id);
            dialog->EndModal(ChoiceCancel);
        });
    frame->loadDroppedLogFile(second);
    EXPECT_EQ((std::vector<int>{DropAdd, DropCloseOthers, DropNewProject, DropExistingProject, ChoiceCancel}),
              offered);
    EXPECT_EQ(1u, logCount());
}

TEST_F(OpenLogsTest, TheOpenModeChoiceOffersOnlyWhatItsOptionsName)
{
    std::vector<int> offered;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            for (int id : {ChoiceCloseOthers, ChoiceAdd, ChoiceNewProject, ChoiceBlankProject,
                           ChoiceExistingProject, ChoiceCancel})
                if (dialog->FindWindow(id) != nullptr)
                    offered.push_back(id);
            dialog->EndModal(ChoiceCancel);
        });
    frame->chooseOpenMode(first, OpenModeInCurrent, ulvo::String());
    EXPECT_EQ((std::vector<int>{ChoiceCloseOthers, ChoiceAdd, ChoiceCancel}), offered);
    offered.clear();
    frame->chooseOpenMode(first, OpenModeAll, ulvo::String());
    EXPECT_EQ((std::vector<int>{ChoiceCloseOthers, ChoiceAdd, ChoiceNewProject, ChoiceBlankProject,
                                ChoiceExistingProject, ChoiceCancel}),
              offered);
    // Cancel opens nothing.
    EXPECT_EQ(0u, logCount());
}

// What another instance hands over is told apart as a command line's files are: an ECU definition
// archive is offered for installation and a missing file is named, and neither becomes a log.
TEST_F(OpenLogsTest, AHandedOverFileIsOpenedAsItsKindAsks)
{
    const std::string archive = m_logs.path("engine.zoraza");
    std::ofstream(archive, std::ios::binary) << "EcuArc01";
    const ulvo::String gone = ulvo::fromUtf8(m_logs.path("gone.wnlog").c_str());
    struct Case
    {
        ulvo::String path;
        ulvo::String question;
        ulvo::String message;
        std::size_t logs;
    };
    const Case cases[] = {
        {ulvo::fromUtf8(archive.c_str()), L"Install ECU definition file?", L"", 0},
        {gone, L"", L"File not found: " + gone, 0},
        {first, L"", L"", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.utf8_string());
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        ulvo::String asked;
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                if (auto* task = dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog))
                    asked = task->instructionLabel()->GetLabel();
                dialog->EndModal(wxID_CANCEL);
            });
        ASSERT_TRUE(shelltest::handOverAsAnotherInstance(c.path));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return asked == c.question; }));
        settle();
        EXPECT_EQ(c.message, ulvo::gui::wx::msgbox::pendingMessage());
        EXPECT_EQ(c.logs, logCount());
    }
}

} // namespace
