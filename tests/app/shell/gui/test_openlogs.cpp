#include "shell_frame_fixture.h"

#include "project_appproject.h"

#include "log_file.h"
#include "log_fileimpl.h"

#include "modal_answer_hook.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_shutdowncheck.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
        m_logs.write("broken.wnlog", {'n', 'o', ' ', 'l', 'o', 'g'});
        broken = ulvo::fromUtf8(m_logs.path("broken.wnlog").c_str());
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
    ulvo::String broken;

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

// A log closed wherever its load is shows no box: its close is no failed load, and nothing waits
// for it afterwards.
TEST_F(OpenLogsTest, ALogClosedAtAnyPointOfItsLoadShowsNoBoxAndIsGone)
{
    enum class Point
    {
        RightAfterTheOpen,
        LoadedResultQueued,
        FailureQueued,
        LoadAnnounced,
    };
    class Boxes : public TestModalHook
    {
    public:
        std::vector<std::string> texts;

    protected:
        int Enter(wxDialog* dialog) override
        {
            texts.push_back(dialogText(dialog));
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } shown;
    for (const Point point :
         {Point::RightAfterTheOpen, Point::LoadedResultQueued, Point::FailureQueued, Point::LoadAnnounced})
    {
        SCOPED_TRACE(static_cast<int>(point));
        const ulvo::String path = point == Point::FailureQueued ? broken : first;
        ASSERT_TRUE(frame->project()->openLogFile(path));
        const ryn::LogFilePtr log(frame->logAtPath(path));
        ASSERT_TRUE(log);
        // The loader's questions are answered here, outside the event loop, where its result
        // then waits.
        const auto withoutDelivery = [&](const std::function<bool()>& done)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!done() && std::chrono::steady_clock::now() < deadline)
            {
                log->impl().getMathInfo();
                wxMilliSleep(1);
            }
            return done();
        };
        if (point == Point::LoadedResultQueued)
        {
            ASSERT_TRUE(withoutDelivery([&] { return log->isLoaded(); }));
        }
        if (point == Point::FailureQueued)
        {
            ASSERT_TRUE(withoutDelivery([&] { return !log->getErrorText().empty(); }));
        }
        if (point == Point::LoadAnnounced)
        {
            ASSERT_TRUE(awaitLoaded(1));
            settle();
        }
        frame->project()->closeLogFile(log.get());
        settle();
        EXPECT_EQ(shown.texts, std::vector<std::string>{});
        EXPECT_EQ(0u, logCount());
        EXPECT_TRUE(log->isClosed());
        EXPECT_FALSE(log->isLoaded());
        shown.texts.clear();
    }
}

} // namespace
