#include "kps_pages_fixture.h"

#include "kpspages_canpage.h"
#include "kpspages_registration.h"

namespace ryn::testing
{
namespace
{

class KpsEditorTest : public KpsPageTest
{
};

TEST_F(KpsEditorTest, TheEditorMakesEveryPageOfTheSetupAndRefreshesThem)
{
    registerKpsSetupPages();
    SetupEditor& editor = fixtureEditor();
    editor.SetSize(1200, 700);
    EXPECT_EQ(treeLines(editor), (std::vector<std::string>{"Logger", "Conditions", "Channels", "CAN",
                                                           "Serial Port", "Analogue Input", "Notes"}));
    std::vector<std::string> made;
    for (const auto& node : editor.treeModel().root().children())
    {
        SetupPage* page = editor.showNodePage(node.get());
        settle();
        if (page != nullptr && dynamic_cast<FakePage*>(page) == nullptr)
            made.push_back(node->value.title.utf8_string());
    }
    EXPECT_EQ(made, (std::vector<std::string>{"Logger", "Conditions", "Channels", "CAN", "Serial Port",
                                              "Analogue Input"}));
    // An edit reaches the pages through the editor's own refresh.
    change(editor, "Rename", [&] { BL5_setUtf8(item(editor, "Engine"), 1002, "Motor"); });
    editor.refreshPages();
    settle();
    for (SetupPage* page : editor.pages())
        if (auto* can = dynamic_cast<SetupPageKpsCan*>(page))
        {
            EXPECT_TRUE(can->model().indexOf(item(editor, "Motor"), 0).isValid());
        }
}

} // namespace
} // namespace ryn::testing
