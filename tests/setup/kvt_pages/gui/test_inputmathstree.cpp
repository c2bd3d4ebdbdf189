// The editor's tree opens the fixed input and Maths pages once their registration ran.
#include "input_page_fixture.h"

#include "kvt_analogueinputspage.h"
#include "kvt_inputmathspages.h"
#include "kvt_internalinputspage.h"
#include "kvt_internalinputsrk3page.h"
#include "kvt_mathspage.h"
#include "kvt_speedinputspage.h"

namespace ryn::testing
{
namespace
{

// Searches depth first and tests a child before that child's descendants, so the first match in
// tree order wins. The parent's own title is not looked at, and null means that no node below it
// matches.
SetupTreeNode* nodeTitled(const SetupTreeNode& parent, const ulvo::String& title)
{
    for (const auto& child : parent.children())
    {
        if (child->value.title == title)
            return child.get();
        if (SetupTreeNode* found = nodeTitled(*child, title))
            return found;
    }
    return nullptr;
}

TEST_F(InputPageTest, TheTreeOpensTheRegisteredInputAndMathsPages)
{
    registerInputAndMathsPages();
    struct Case
    {
        std::uint16_t type;
        const wchar_t* title;
        // A dynamic_cast gives null for another page class, so the case checks which page was made
        // and not merely that one came back.
        std::function<bool(SetupPage*)> isPage;
    };
    const Case cases[] = {
        {3, L"Analogue", [](SetupPage* p) { return dynamic_cast<SetupAnalogueInputsPage*>(p) != nullptr; }},
        {3, L"Speed", [](SetupPage* p) { return dynamic_cast<SetupSpeedInputsPage*>(p) != nullptr; }},
        {3, L"Internal", [](SetupPage* p) { return dynamic_cast<SetupInternalInputsPage*>(p) != nullptr; }},
        {3, L"Maths", [](SetupPage* p) { return dynamic_cast<SetupMathsPage*>(p) != nullptr; }},
        {30, L"Internal/Analogue",
         [](SetupPage* p) { return dynamic_cast<SetupInternalInputsRK3Page*>(p) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SetupEditor& shownEditor = shown(kvtSetup(c.type));
        SetupTreeNode* node = nodeTitled(shownEditor.treeModel().root(), c.title);
        ASSERT_NE(node, nullptr) << ulvo::String(c.title).utf8_string();
        SetupPage* page = shownEditor.showNodePage(node);
        EXPECT_TRUE(c.isPage(page)) << ulvo::String(c.title).utf8_string();
        // Checked in both directions: the two internal pages and Maths must be empty on a new
        // setup, while Analogue and Speed must list something. Wrapping one side in ulvo::String
        // compares the text; two wchar_t pointers would compare addresses.
        EXPECT_EQ(page->itemCount() == 0, c.title == ulvo::String(L"Internal") ||
                                              c.title == ulvo::String(L"Internal/Analogue") ||
                                              c.title == ulvo::String(L"Maths"));
    }
}

} // namespace
} // namespace ryn::testing
