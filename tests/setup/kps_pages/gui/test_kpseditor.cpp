/*
 * Runs the whole setup editor with the registered pages instead of one page alone. Each test
 * registers the pages, makes the editor and walks the children of the tree root, showing the page
 * of each node. One test checks which nodes get a real page and that an edit reaches the CAN page
 * through refreshPages(). The other reads the visible column headers of each item grid, including
 * the one in the CAN message dialog.
 */
#include "kps_pages_fixture.h"

#include "kpspages_canmessage.h"
#include "kpspages_canpage.h"
#include "kpspages_channelspage.h"
#include "kpspages_conditionspage.h"
#include "kpspages_registration.h"
#include "kpspages_sourcepage.h"

#include "setup_loggingconfig.h"

#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <map>

namespace ryn::testing
{
namespace
{

class KpsEditorTest : public KpsPageTest
{
};

TEST_F(KpsEditorTest, TheEditorMakesEveryPageOfTheSetupAndRefreshesThem)
{
    // Registration comes before the editor, so that the pages are known when showNodePage() is
    // asked for one.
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
        // A node may have no page or a FakePage, and neither counts as made. Notes is in the tree
        // but is therefore absent from the expected list.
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
            // The item is found under its new name, and the refreshed CAN model must still have a
            // row for it.
            EXPECT_TRUE(can->model().indexOf(item(editor, "Motor"), 0).isValid());
        }
}

// Returns null for a page without an item grid. A null page gives the same result, since
// dynamic_cast of a null pointer is null, so callers need only one check.
kps::CollectionEditor* collectionOf(SetupPage* page)
{
    if (auto* p = dynamic_cast<SetupPageKpsConditions*>(page))
        return &p->collection();
    if (auto* p = dynamic_cast<SetupPageKpsChannels*>(page))
        return &p->collection();
    if (auto* p = dynamic_cast<SetupPageKpsSource*>(page))
        return &p->collection();
    if (auto* p = dynamic_cast<SetupPageKpsCan*>(page))
        return &p->collection();
    return nullptr;
}

std::vector<std::string> headerTexts(kps::CollectionEditor& collection)
{
    auto* adapter = dynamic_cast<ulvo::gui::wx::HeaderViewGridAdapter*>(collection.grid()->columnHeader());
    // A header that is of another type, hidden or without height counts as no header. The empty
    // list then fails the comparison, so column texts that exist but cannot be seen do not pass.
    if (adapter == nullptr || !adapter->window()->IsShown() || adapter->headerSize().GetHeight() <= 0)
        return {};
    std::vector<std::string> texts;
    for (int column = 0; column < adapter->itemCount(); ++column)
    {
        UlvoWxHeaderItem header;
        // The mask selects which fields GetItem() fills in; only the text is needed.
        header.mask = UlvoWxHeaderItem::kMaskText;
        adapter->header()->GetItem(column, header);
        texts.push_back(header.text.utf8_string());
    }
    return texts;
}

TEST_F(KpsEditorTest, EveryItemGridShowsItsColumnHeaders)
{
    registerKpsSetupPages();
    SetupEditor& editor = fixtureEditor();
    editor.SetSize(1200, 700);
    std::map<std::string, std::vector<std::string>> headers;
    for (const auto& node : editor.treeModel().root().children())
    {
        SetupPage* page = editor.showNodePage(node.get());
        settle();
        // Pages without a grid add no entry. The map comparison is exact, so a grid page that was
        // not made or an unexpected extra one fails the test.
        if (kps::CollectionEditor* collection = collectionOf(page))
            headers[node->value.title.utf8_string()] = headerTexts(*collection);
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Conditions", {"Condition"}},
        {"Channels", {"Name", "Logging"}},
        {"CAN", {"Name", "Identifier", "Type"}},
        {"Serial Port", {"Name", "Identifier", "Type"}},
        {"Analogue Input", {"Name", "Identifier", "Type"}},
    };
    EXPECT_EQ(headers, expected);

    const BL5_Item engine = item(editor, "Engine");
    // This grid belongs to no tree page, so it is reached through its dialog. The dialog is shown
    // and settled first because headerTexts() needs a header with a height.
    auto* frame =
        new KpsCanMessageDialog(&editor, engine, std::make_shared<kps::LoggingConfig>(kps::Item(engine)));
    frame->Show();
    settle();
    EXPECT_EQ(headerTexts(frame->page()->collection()),
              (std::vector<std::string>{"Name", "Start Bit", "Length", "Multiplexor"}));
}

} // namespace
} // namespace ryn::testing
