/*
 * Drives the main frame through its SetupEditorHost interface: asking whether an open log reads
 * from a path, closing and reopening that log, adding recent setups and declining the logger
 * services. The fixture gives each test a new project and can generate a log, open it and wait
 * until it has loaded. The last test turns the roles round and lets the frame ask its editors
 * before it closes. Closing and loading finish in the event loop, so the tests settle or pump the
 * GUI before they check the outcome.
 */
#include "shell_frame_fixture.h"

#include "project_appproject.h"

#include "log_file.h"
#include "setup_editor.h"

#include "../../../fixtures/fixture_folder.h"
#include "modal_answer_hook.h"

#include "ulvo_gui_wx_msgbox.h"

#include <filesystem>

namespace
{

class SetupEditorHostTest : public shelltest::MainFrameFixture
{
protected:
    SetupEditorHostTest()
    {
        frame->newProject();
        settle();
    }
    // Before the logs' folder goes: a log must not fail to load into a frame on its way out.
    ~SetupEditorHostTest() override
    {
        // A top-level window's Destroy() only queues the deletion, so settle() has to follow. This
        // body runs before m_logs is destroyed. A test that has closed the frame itself leaves the
        // pointer null, which avoids a second Destroy().
        if (frame != nullptr)
            frame->Destroy();
        frame = nullptr;
        settle();
    }
    bool openLog()
    {
        if (!m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py"))
            return false;
        log = m_logs.path("sized.wnlog");
        if (!frame->project()->openLogFile(text(log)))
            return false;
        // The log may still be loading when openLogFile() returns true, so the wait needs both an
        // entry for the path and isLoaded().
        return ulvo::testing::pumpGuiUntil(
            [this]
            {
                ryn::LogFile* open = frame->logAtPath(text(log));
                return open != nullptr && open->isLoaded();
            });
    }
    static ulvo::String text(const std::filesystem::path& path)
    {
        return ulvo::fromUtf8(path.string().c_str());
    }
    std::filesystem::path folder() const { return log.parent_path(); }

    std::filesystem::path log;

private:
    ulvo::testing::FixtureFolder m_logs;
};

// The save of a setup over a log's file asks first whether the log reads from it, under any
// name of the file, and closes and reopens it around the write.
TEST_F(SetupEditorHostTest, ALogIsFoundUnderAnyNameOfItsFileAndClosedAndReopenedThere)
{
    ASSERT_TRUE(openLog());
    // The link leads back to its own folder, so linked/sized.wnlog and sized.wnlog are one file.
    // Comparing the path strings alone would take them for two.
    std::filesystem::create_symlink(folder(), folder() / "linked");
    const ulvo::String viaLink = text(folder() / "linked" / "sized.wnlog");
    const ulvo::String other = text(folder() / "second.wnlog");

    ryn::SetupEditorHost& host = *frame;
    EXPECT_FALSE(host.isPathFreeOfLogs(text(log)));
    EXPECT_FALSE(host.isPathFreeOfLogs(viaLink)) << "the same file by another path";
    EXPECT_TRUE(host.isPathFreeOfLogs(other));
    EXPECT_TRUE(host.isPathFreeOfLogs(text(folder() / "gone.kps")));

    EXPECT_TRUE(host.closeLogAtPath(other)) << "no log there: nothing to close";
    EXPECT_EQ(frame->project()->logFileCount(), 1u);
    EXPECT_TRUE(host.closeLogAtPath(viaLink));
    settle();
    EXPECT_EQ(frame->project()->logFileCount(), 0u);
    EXPECT_TRUE(host.isPathFreeOfLogs(text(log)));

    // The log was closed by way of the link and comes back under its direct path, again loading in
    // the event loop.
    EXPECT_TRUE(host.reopenLogAtPath(text(log)));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            ryn::LogFile* open = frame->logAtPath(text(log));
            return open != nullptr && open->isLoaded();
        }));
}

TEST_F(SetupEditorHostTest, ARecentSetupGoesFirstIntoTheFramesMenuAndDeclinedLoggerServicesDoNothing)
{
    ryn::SetupEditorHost& host = *frame;
    EXPECT_TRUE(host.addRecentSetup(L"/setups/old.kps"));
    EXPECT_TRUE(host.addRecentSetup(L"/setups/new.rk3"));
    // The newest entry takes number 1: old.kps was added first and has moved to number 2.
    EXPECT_EQ((std::vector<std::string>{"&1 /setups/new.rk3", "&2 /setups/old.kps"}),
              shelltest::menuItems(frame->recentSetupsMenu()));

    // The logger handler asks first; declining programs nothing and no base setup arrives.
    EXPECT_TRUE(host.handlesLoggers());
    const FixedAnswer declined(wxID_NO);
    EXPECT_FALSE(host.programSetup(L"/tmp/setup.bin", L"/setups/new.rk3"));
    bool completed = false;
    host.makeBaseSetupFromLogger([&](std::unique_ptr<ryn::LoggerSetup>, const ryn::LoggerResult&)
                                 { completed = true; });
    settle();
    EXPECT_FALSE(completed);
}

TEST_F(SetupEditorHostTest, TheFramesCloseAsksItsEditorsAndOneThatRefusesKeepsEverythingOpen)
{
    ryn::SetupEditor* agreeing = frame->createLoggerSetupEditor();
    ryn::SetupEditor* refusing = frame->createLoggerSetupEditor();
    int asked = 0;
    // A handler bound here runs before the editor's own. Without Skip() the veto ends the event
    // and the editor stays; with Skip() the editor's own closing follows.
    refusing->Bind(wxEVT_CLOSE_WINDOW,
                   [&](wxCloseEvent& event)
                   {
                       ++asked;
                       if (event.CanVeto())
                           event.Veto();
                       else
                           event.Skip();
                   });
    EXPECT_EQ((std::vector<ryn::SetupEditor*>{agreeing, refusing}), frame->setupEditors());

    // The agreeing editor was created first and is already closed when the second one refuses.
    EXPECT_FALSE(frame->Close());
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ((std::vector<ryn::SetupEditor*>{refusing}), frame->setupEditors()) << "the first one agreed";
    EXPECT_NE(frame->project(), nullptr) << "the frame stays as it was";
    EXPECT_NE(frame->menuBar(), nullptr);

    ryn::SetupEditor* later = frame->createLoggerSetupEditor();
    EXPECT_EQ((std::vector<ryn::SetupEditor*>{refusing, later}), frame->setupEditors())
        << "a new editor drops the dead ones";

    // The session's end may not be refused: the editors are asked and go with the frame.
    const ulvo::GuardedPtr<ryn::SetupEditor> kept(refusing);
    // A forced close makes CanVeto() false, so the handler skips the event and the count goes from
    // 1 to 2.
    EXPECT_TRUE(frame->Close(true));
    frame = nullptr;
    settle();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(kept);
}

} // namespace
