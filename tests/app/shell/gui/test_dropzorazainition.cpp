/*
 * Exercises what happens when an ECU definition file is dropped on a window: which paths count,
 * when the question is asked and what follows the answer. HandleDropZorAzainition returns before
 * the question appears, so the tests pump events until the dialog, the installer call or the
 * message turns up. An AnswerHook ends each modal dialog in the user's place. The installer set by
 * a test is shared state that TearDown clears again.
 */
#include "shell_dropzorazainition.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_taskdialog.h"

#include <gtest/gtest.h>

namespace
{

TEST(ZorAzainitionFiles, DefinitionsAreKnownByTheirExtensionInAnyCase)
{
    struct Case
    {
        const wchar_t* path;
        bool definition;
    };
    // The last four must fail: "a.ortx" only begins like a known extension, "ort" has no dot, and
    // in "a.zoraza.txt" the last extension decides.
    for (const Case& c : {Case{L"/d/engine.ORT", true}, Case{L"engine.ort", true}, Case{L"a.zoraza", true},
                          Case{L"a.AemZoraza", true}, Case{L"a.kmszoraza", true}, Case{L"a.a2l", false},
                          Case{L"a.ortx", false}, Case{L"ort", false}, Case{L"a.zoraza.txt", false}})
        EXPECT_EQ(tqcore::isZorAzainitionFile(c.path), c.definition) << c.path;
}

class DropZorAzainitionTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        target = new ulvo::gui::wx::Frame(nullptr, "drop");
        target->Show();
    }
    void TearDown() override
    {
        // The installers set below capture locals of their test by reference, so none may stay set
        // once the test body has returned.
        tqcore::setZorAzainitionInstaller({});
        if (target != nullptr)
            target->Destroy();
        ShownFrameFixture::TearDown();
    }

    ScopedUlvoApp app;
    // Null once a test has deleted the frame itself; TearDown then leaves it alone.
    ulvo::gui::wx::Frame* target = nullptr;
};

TEST_F(DropZorAzainitionTest, TheQuestionComesAfterTheDropAndInstallsOnlyWhenChosen)
{
    std::vector<ulvo::String> installed;
    tqcore::setZorAzainitionInstaller(
        [&](wxWindow*, const ulvo::String& path, bool notify)
        {
            installed.push_back(path);
            return notify;
        });
    std::vector<ulvo::String> instructions;
    // Captured by reference: assigning wxID_OK further down changes what the same hook answers to
    // the next dialog.
    int answer = wxID_CANCEL;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            if (auto* task = dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog))
                instructions.push_back(task->instructionLabel()->GetLabel());
            dialog->EndModal(answer);
        });
    EXPECT_FALSE(tqcore::HandleDropZorAzainition(*target, L"/logs/run.vmf"));
    ASSERT_TRUE(tqcore::HandleDropZorAzainition(*target, L"/defs/ENGINE.ORT"));
    EXPECT_TRUE(instructions.empty()) << "not while the drop is handled";
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return instructions.size() == 1; }));
    EXPECT_EQ(instructions[0], L"Install ECU definition file?");
    EXPECT_TRUE(installed.empty()) << "cancelled";

    answer = wxID_OK;
    ASSERT_TRUE(tqcore::HandleDropZorAzainition(*target, L"/defs/ENGINE.ORT"));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return installed.size() == 1; }));
    // Case is ignored only in recognising the extension; the path arrives with its capitals kept.
    EXPECT_EQ(installed[0], L"/defs/ENGINE.ORT");
}

TEST_F(DropZorAzainitionTest, WithoutAnInstallerTheInstallationFails)
{
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    AnswerHook hook([](wxDialog* dialog) { dialog->EndModal(wxID_OK); });
    ASSERT_TRUE(tqcore::HandleDropZorAzainition(*target, L"a.zoraza"));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [] { return ulvo::gui::wx::msgbox::pendingMessage() == L"Installation Failed"; }));
}

TEST_F(DropZorAzainitionTest, AnInstallerThatFailsIsNotAnsweredWithASecondBox)
{
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    int calls = 0;
    tqcore::setZorAzainitionInstaller(
        [&](wxWindow*, const ulvo::String&, bool)
        {
            ++calls;
            return false;
        });
    AnswerHook hook([](wxDialog* dialog) { dialog->EndModal(wxID_OK); });
    ASSERT_TRUE(tqcore::HandleDropZorAzainition(*target, L"a.zoraza"));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return calls == 1; }));
    // The count rises inside the installer, before its false has reached the caller, so a second
    // box could only show up after further events.
    settle();
    EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().empty());
}

TEST_F(DropZorAzainitionTest, AFrameClosedBeforeTheQueuedQuestionHearsNone)
{
    int questions = 0;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            ++questions;
            dialog->EndModal(wxID_CANCEL);
        });
    ASSERT_TRUE(tqcore::HandleDropZorAzainition(*target, L"engine.ort"));
    // Deleted directly, with no events pumped since the drop, so the question is still queued when
    // its window goes.
    delete target;
    target = nullptr;
    settle();
    EXPECT_EQ(questions, 0);
}

} // namespace
