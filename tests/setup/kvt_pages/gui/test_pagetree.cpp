// The editor's tree shows the real pages once the start-up registration ran.
#include "kvt_pages_fixture.h"

#include "kvt_channelpages.h"
#include "kvt_channelspage.h"
#include "kvt_inputspage.h"
#include "kvt_outputspage.h"
#include "kvt_serialinputspage.h"

#include <gtk/gtk.h>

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

// Counts the answers the process gets from the owners of selections: each question about what
// the clipboard offers brings one.
class OwnerAnswers
{
public:
    OwnerAnswers()
        : m_signal(g_signal_lookup("selection-received", GTK_TYPE_WIDGET)),
          m_hook(g_signal_add_emission_hook(m_signal, 0, &OwnerAnswers::count, &m_count, nullptr))
    {
    }
    ~OwnerAnswers() { g_signal_remove_emission_hook(m_signal, m_hook); }
    OwnerAnswers(const OwnerAnswers&) = delete;
    OwnerAnswers& operator=(const OwnerAnswers&) = delete;

    int count() const { return m_count; }

private:
    static gboolean count(GSignalInvocationHint*, guint, const GValue*, gpointer answers)
    {
        ++*static_cast<int*>(answers);
        return TRUE;
    }

    guint m_signal;
    int m_count = 0;
    gulong m_hook;
};

// The editor asks on every update pass whether the clipboard offers text to paste; the owner is
// asked once, not on each pass of each window, so that an editor left alone rests.
TEST_F(PageTreeTest, AnEditorOnThePastingPagesAsksTheClipboardsOwnerOnce)
{
    registerKvtChannelPages();
    SetupEditor& editor = shown(kvtSetup(30));
    for (const wchar_t* title : {L"Outputs", L"Maths"})
    {
        editor.showNodePage(findNode(editor.treeModel().root(), title));
        settle();
        const OwnerAnswers answers;
        settle();
        EXPECT_EQ(answers.count(), 0) << ulvo::String(title).utf8_string();
    }
}

} // namespace
} // namespace ryn::testing
