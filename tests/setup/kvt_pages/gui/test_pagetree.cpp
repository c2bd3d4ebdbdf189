// The editor's tree shows the real pages once the start-up registration ran.
#include "kvt_pages_fixture.h"

#include "kvt_channelpages.h"
#include "kvt_channelspage.h"
#include "kvt_inputspage.h"
#include "kvt_outputspage.h"
#include "kvt_serialinputspage.h"

namespace ryn::testing
{
namespace
{

SetupTreeNode* findNode(const SetupTreeNode& parent, const ulvo::String& title)
{
    for (const auto& child : parent.children())
    {
        if (child->value.title == title)
            return child.get();
        if (SetupTreeNode* found = findNode(*child, title))
            return found;
    }
    return nullptr;
}

using PageTreeTest = KvtPageTest;

TEST_F(PageTreeTest, TheTreeNodesOpenTheRegisteredPages)
{
    registerKvtChannelPages();
    SetupEditor& editor = shown(kvtSetup(30));
    editor.SetSize(wxSize(1400, 700));
    struct Case
    {
        const wchar_t* title;
        const char* shot;
        std::function<bool(SetupPage*)> isPage;
    };
    const Case cases[] = {
        {L"Inputs", "inputs.png", [](SetupPage* p) { return dynamic_cast<SetupInputsPage*>(p) != nullptr; }},
        {L"Channels", "channels.png",
         [](SetupPage* p) { return dynamic_cast<SetupChannelsPage*>(p) != nullptr; }},
        {L"Outputs", "outputs-editor.png",
         [](SetupPage* p) { return dynamic_cast<SetupOutputsPage*>(p) != nullptr; }},
        {L"Serial", "serial.png",
         [](SetupPage* p) { return dynamic_cast<SetupSerialInputsPage*>(p) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SetupTreeNode* node = findNode(editor.treeModel().root(), c.title);
        ASSERT_NE(node, nullptr) << ulvo::String(c.title).utf8_string();
        SetupPage* page = editor.showNodePage(node);
        EXPECT_TRUE(c.isPage(page)) << ulvo::String(c.title).utf8_string();
        editor.Layout();
        settle();
        saveShot(&editor, c.shot);
    }
}

} // namespace
} // namespace ryn::testing
