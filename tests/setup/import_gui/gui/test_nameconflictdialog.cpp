#include "import_nameconflictdialog.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_taskdialog.h"

#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <wx/checkbox.h>

#include <functional>
#include <vector>

namespace
{

using namespace A2LImport;

template<typename Window>
std::vector<Window*> childrenOf(wxWindow* window)
{
    std::vector<Window*> found;
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* match = dynamic_cast<Window*>(child))
            found.push_back(match);
        for (Window* deeper : childrenOf<Window>(child))
            found.push_back(deeper);
    }
    return found;
}

std::vector<ulvo::String> labelTexts(wxWindow* dialog)
{
    std::vector<ulvo::String> texts;
    for (ulvo::gui::wx::Label* label : childrenOf<ulvo::gui::wx::Label>(dialog))
        texts.push_back(label->fullText());
    return texts;
}

class NameConflictDialogTest : public ShownFrameFixture
{
protected:
    NameConflictDialogTest() { app.app().resources().addTable(programImageResources()); }

    // Answers every dialog shown by `answer`, counting them.
    std::function<void(wxDialog*)> counted(std::function<void(wxDialog*)> answer)
    {
        return [this, answer](wxDialog* shown)
        {
            ++shownDialogs;
            answer(shown);
        };
    }

    ScopedUlvoApp app;
    int shownDialogs = 0;
};

TEST_F(NameConflictDialogTest, ButtonsAndCloseBoxGiveTheResolversAnswers)
{
    const auto press = [](int id) { return [id](wxDialog* shown) { click(shown->FindWindow(id)); }; };
    const auto closeBox = [](wxDialog* shown) { shown->Close(); };
    for (const auto& [answer, expected] : std::vector<std::pair<std::function<void(wxDialog*)>, int>>{
             {press(KeepBoth), KeepBoth},
             {press(OverwriteExisting), OverwriteExisting},
             {press(SkipNewItem), SkipNewItem},
             {press(wxID_CANCEL), CancelImport},
             {closeBox, CancelImport}})
    {
        NameConflictResolver resolver(nameConflictDialog(frame));
        const AnswerHook hook(counted(answer));
        EXPECT_EQ(resolver.resolve("Speed", "Speed.2"), expected);
        EXPECT_EQ(resolver.choice(), AskNameConflict);
    }
    EXPECT_EQ(shownDialogs, 5);
}

TEST_F(NameConflictDialogTest, ShowsTheTakenNameAndAnAnswerTickedForAllIsNotAskedAgain)
{
    std::vector<ulvo::String> texts;
    ulvo::String title;
    const AnswerHook hook(counted(
        [&](wxDialog* shown)
        {
            title = shown->GetTitle();
            texts = labelTexts(shown);
            const auto boxes = childrenOf<wxCheckBox>(shown);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]->GetLabel(), "Apply to all conflicts");
            EXPECT_FALSE(boxes[0]->GetValue());
            boxes[0]->SetValue(true);
            click(shown->FindWindow(SkipNewItem));
        }));
    NameConflictResolver resolver(nameConflictDialog(frame));
    EXPECT_EQ(resolver.resolve("CAN1 Engine W1 raw", "CAN1 Engine W1.2 raw"), SkipNewItem);
    EXPECT_EQ(resolver.resolve("Gear", "Gear.2"), SkipNewItem);
    EXPECT_FALSE(resolver.mayRename());
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(title, "Name Conflict");
    EXPECT_EQ(texts, (std::vector<ulvo::String>{"Resolve name conflict",
                                                "Channel \"CAN1 Engine W1 raw\" already exists."}));
}

TEST_F(NameConflictDialogTest, ParentClosedBeforeTheQuestionLeavesTheDialogParentless)
{
    auto* parent = new wxFrame(frame, wxID_ANY, "import");
    NameConflictQuestion question = nameConflictDialog(parent);
    parent->Destroy();
    runPosted();
    wxWindow* shownParent = frame;
    const AnswerHook hook(
        [&](wxDialog* shown)
        {
            shownParent = shown->GetParent();
            click(shown->FindWindow(KeepBoth));
        });
    EXPECT_EQ(question("Speed", "Speed.2").answer, KeepBoth);
    EXPECT_EQ(shownParent, nullptr);
}

} // namespace
