#include "setup_editor_fixture.h"
#include "setup_editorstatusbar.h"

#include "ulvo_gui_wx_dragvaluecontroller.h"
#include "ulvo_gui_wx_label.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

TEST_F(SetupEditorTest, AnEmptyEditorShowsNoLogger)
{
    SetupEditor& editor = make();
    editor.Show();
    settle();
    EXPECT_EQ(editor.GetTitle(), "Setup Editor");
    EXPECT_EQ(editor.headerLabel()->GetLabel(), "No Logger");
    EXPECT_EQ(editor.statusBar()->GetStatusText(0), "");
    EXPECT_EQ(editor.loggerType(), 0);
    EXPECT_EQ(editor.kpsSetup(), nullptr);
    EXPECT_EQ(editor.kvtSetup(), nullptr);
    EXPECT_TRUE(treeLines(editor).empty());
}

TEST_F(SetupEditorTest, TheTitleNamesTheFileAndMarksChanges)
{
    SetupEditor& editor = shown(kvtSetup(30));
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled");
    editor.setModified(true);
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled *");
    const ulvo::String path = ulvo::testing::pathText(sandbox / "named.rk3");
    ASSERT_TRUE(editor.saveSetupTo(path));
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - named.rk3");
    EXPECT_FALSE(editor.isModified());
}

TEST_F(SetupEditorTest, UndoingBackToTheSavedStateClearsTheMark)
{
    SetupEditor& editor = shown(kpsSetup());
    LoggerSetupKps* setup = editor.kpsSetup();
    ASSERT_NE(setup, nullptr);
    for (const char* name : {"first", "second"})
    {
        setup->beginAdjust();
        const std::string value = name;
        BL5_setValue(setup->loggerItem(), 1002, value.data(), static_cast<std::uint32_t>(value.size()));
        setup->endAdjust();
    }
    runPosted();
    ASSERT_EQ(editor.commandHistory().count(), 2);
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled *");
    editor.undo();
    runPosted();
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    runPosted();
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled");
    editor.redo();
    runPosted();
    EXPECT_TRUE(editor.isModified());
}

TEST_F(SetupEditorTest, ADragOverABinarySetupRecordsNoUndoStep)
{
    SetupEditor& editor = shown(kvtSetup(30));
    ulvo::gui::wx::DragValueController::dragStarted()();
    ulvo::gui::wx::DragValueController::dragFinished()();
    EXPECT_EQ(editor.commandHistory().count(), 0);
}

// Deferred work reaches the editor and its pages only while they live.
TEST_F(SetupEditorTest, PostsForADeadEditorOrPageDoNothing)
{
    UserSettings& settings = UserSettings::instance();
    settings.clearValueForKey(L"SetupEditor/geometry");
    // Gone before its restore has run: nothing of it is saved, and the restore finds no editor.
    delete &make();
    runPosted();
    EXPECT_FALSE(settings.hasValue(L"SetupEditor/geometry"));

    SetupEditor& editor = make();
    editor.setSetup(kvtSetup(29));
    // The pages of the first setup go before their queued restore runs.
    editor.setSetup(kvtSetup(29));
    runPosted();
    ASSERT_FALSE(FakePage::restored().empty());
    for (const int serial : FakePage::restored())
        EXPECT_NE(std::find(FakePage::livePages().begin(), FakePage::livePages().end(), serial),
                  FakePage::livePages().end())
            << "restored page " << serial << " after it was destroyed";

    SetupEditor& kps = shown(kpsSetup());
    LoggerSetupKps* setup = kps.kpsSetup();
    setup->beginAdjust();
    BL5_setValue(setup->loggerItem(), 1002, "x", 1);
    setup->endAdjust();
    std::unique_ptr<LoggerSetup> kept = kps.setup()->clone();
    kps.Destroy();
    runPosted();
    SUCCEED();
}

TEST_F(SetupEditorTest, AStatusFieldNarrowerThanTheInsetLeavesTheLabel)
{
    SetupEditor& editor = shown(kvtSetup(30));
    SetupEditorStatusBar* bar = editor.statusBar();
    bar->placeLabel();
    const wxPoint placed = bar->label()->GetPosition();
    EXPECT_GT(placed.x, 0);
    bar->SetSize(wxSize(3, bar->GetSize().y));
    bar->placeLabel();
    EXPECT_EQ(bar->label()->GetPosition(), placed);
}

} // namespace
} // namespace ryn::testing
