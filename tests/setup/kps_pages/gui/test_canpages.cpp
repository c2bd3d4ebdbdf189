/*
 * Checks the CAN page and the message editor it opens, on the fixture's bus with two protocols.
 * The helpers create a real page or frame on an editor; select() then sets the tree's selection
 * and refreshes the page, which is what brings buttons, selector and form up to date. Edits go
 * through the setup and its undo history, so the tests also see how open editors follow a change
 * made elsewhere. The last test compares the drawing of a message's items with that of an equal
 * DBC frame.
 */
#include "kps_pages_fixture.h"

#include "kpspages_canmessage.h"
#include "kpspages_canpage.h"

#include "import_canmessageview.h"
#include "sdb_frame.h"
#include "sdb_signal.h"
#include "setup_loggingconfig.h"
#include "setup_propertyform.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_treegrid.h"

#include <wx/choice.h>
#include <wx/sizer.h>

namespace ryn::testing
{
namespace
{

class CanPagesTest : public KpsPageTest
{
protected:
    SetupPageKpsCan& canPage(SetupEditor& editor)
    {
        auto* made = new SetupPageKpsCan(&editor);
        made->SetSize(1000, 600);
        settle();
        return *made;
    }
    KpsCanMessageDialog& messageFrame(SetupEditor& editor, const std::string& message)
    {
        // The new variable already hides the method of the same name inside its own initializer,
        // so the call needs this->.
        const BL5_Item item = this->item(editor, message);
        auto* frame =
            new KpsCanMessageDialog(&editor, item, std::make_shared<kps::LoggingConfig>(kps::Item(item)));
        frame->Show();
        settle();
        return *frame;
    }
    static std::vector<std::string> visibleRows(kps::CollectionEditor& collection)
    {
        std::vector<std::string> rows;
        // The view's model is read, not the page's: it lists the rows as a flat sequence without
        // those under a collapsed parent.
        ulvo::Model* shown = collection.treeView().viewModel();
        for (int row = 0; row < shown->rowCount(); ++row)
            rows.push_back(shown->text(shown->index(row, 0), ulvo::RoleText).utf8_string());
        return rows;
    }
    static void select(SetupPage& page, kps::CollectionEditor& collection, std::vector<BL5_Item> items)
    {
        collection.setSelection(items);
        // Setting the selection alone is not enough for these tests; the refresh makes the page
        // act on it.
        page.updateFromSetup();
    }
};

TEST_F(CanPagesTest, TheFirstRefreshExpandsEverythingAndLaterOnesKeepTheUsersExpansion)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& can = canPage(editor);
    const std::vector<std::string> all = {"CAN 1", "Raw",    "Engine", "Throttle", "Mux", "Page 0",
                                          "Oil",   "Page 5", "Water",  "Plain",    "OBD"};
    EXPECT_EQ(visibleRows(can.collection()), all);
    can.collection().treeView().setRootIndexExpanded(can.model().indexOf(item(editor, "Mux"), 0), false);
    // This refresh must leave the collapsed multiplexor alone. Of the 11 rows, the two groups and
    // their two signals disappear, which leaves 7.
    select(can, can.collection(), {item(editor, "Throttle")});
    EXPECT_EQ(visibleRows(can.collection()),
              (std::vector<std::string>{"CAN 1", "Raw", "Engine", "Throttle", "Mux", "Plain", "OBD"}));
    EXPECT_EQ(can.collection().selectedItems(), std::vector<BL5_Item>{item(editor, "Throttle")});
}

TEST_F(CanPagesTest, ImportsGoToTheProtocolOfKindOne)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& can = canPage(editor);
    const BL5_Item raw = item(editor, "Raw");
    // The target is looked for in both directions: from the bus down to its protocol of kind 1,
    // and from a signal up to the protocol that contains it. OBD is of kind 2, so there is no
    // target, and the button is off.
    const std::pair<const char*, BL5_Item> cases[] = {
        {"CAN 1", raw}, {"Raw", raw}, {"Water", raw}, {"OBD", nullptr}};
    for (const auto& [current, protocol] : cases)
    {
        select(can, can.collection(), {item(editor, current)});
        EXPECT_EQ(can.importProtocol(), protocol) << current;
        EXPECT_EQ(can.importButton()->IsEnabled(), protocol != nullptr) << current;
    }
    // Oil lies inside a message, so there is something to edit; the protocol itself is above the
    // messages.
    select(can, can.collection(), {item(editor, "Oil")});
    EXPECT_TRUE(can.editButton()->IsEnabled());
    select(can, can.collection(), {raw});
    EXPECT_FALSE(can.editButton()->IsEnabled());
}

// The add button is named after what it adds, and its new name is never cut.
TEST_F(CanPagesTest, TheAddButtonGrowsWithTheNameOfWhatItAdds)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& can = canPage(editor);
    ulvo::gui::wx::Button* add = can.collection().addButton();
    for (const char* current : {"CAN 1", "Raw", "Engine"})
    {
        select(can, can.collection(), {item(editor, current)});
        settle();
        // What the icon and the text need.
        add->InvalidateBestSize();
        // The best size is cached by wx, which is why it is invalidated first; otherwise the
        // button could be measured against an older label.
        EXPECT_GE(add->GetSize().GetWidth(), add->GetBestSize().GetWidth())
            << current << ": " << add->GetLabel();
    }
    select(can, can.collection(), {item(editor, "Raw")});
    // The name comes from the schema: a protocol collects messages, and their class is displayed
    // as "CAN Message".
    EXPECT_EQ(add->GetLabel(), "Add CAN Message");
}

TEST_F(CanPagesTest, OneEditorPerMessageThatGoesWithItsMessageAndHidesWithThePage)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsCan& can = canPage(editor);
    // Taken before the message is added, so going back to it removes "New" again.
    const int before = file(editor)->undoPosition();
    change(editor, "Add Message",
           [&] { BL5_setUtf8(Brindle5::Item::appendItem(item(editor, "Raw"), kTidMessage), 1002, "New"); });
    can.updateFromSetup();
    // Water and Throttle are different signals of the same message, so both calls must lead to one
    // editor. The first is two levels below the multiplexor, the second directly in the message.
    select(can, can.collection(), {item(editor, "Water")});
    can.openMessageEditor();
    select(can, can.collection(), {item(editor, "Throttle")});
    can.openMessageEditor();
    ASSERT_EQ(can.messageEditors().size(), 1u) << "a second open made another frame";
    EXPECT_EQ(can.messageEditors().front()->GetTitle(), "Edit CAN Message");
    select(can, can.collection(), {item(editor, "New")});
    can.openMessageEditor();
    ASSERT_EQ(can.messageEditors().size(), 2u);

    can.Show(false);
    EXPECT_FALSE(can.messageEditors()[0]->IsShown());
    can.Show(true);
    EXPECT_TRUE(can.messageEditors()[1]->IsShown());

    // Undoing the addition removes the message that the second editor shows. The refresh has to
    // notice this and close that frame only.
    file(editor)->setUndoPosition(before);
    can.updateFromSetup();
    runPosted();
    ASSERT_EQ(can.messageEditors().size(), 1u) << "the frame of the undone message stayed";
    EXPECT_EQ(can.messageEditors().front()->page()->message(), item(editor, "Engine"));
    can.messageEditors().front()->Close();
    // Closing a frame in wx doesn't delete it on the spot; the deletion is left for later, so
    // pending work has to run before the list is checked.
    runPosted();
    EXPECT_TRUE(can.messageEditors().empty());
}

TEST_F(CanPagesTest, TheMultiplexorSelectorFollowsTheSelectedSignalsGroupAfterARefresh)
{
    SetupEditor& editor = fixtureEditor();
    KpsCanMessageDialog& frame = messageFrame(editor, "Engine");
    SetupPageKpsCanMessage& page = *frame.page();
    wxChoice* mux = page.multiplexorSelector();
    EXPECT_EQ(mux->GetCount(), 2u);
    EXPECT_EQ(mux->GetStringSelection(), "m=0");
    EXPECT_TRUE(mux->IsEnabled());

    // Setting a choice from code sends no event in wx, so the page doesn't learn of m=5 as a
    // user's wish, and the refresh puts back the value that the selection asks for.
    mux->SetStringSelection("m=5");
    page.updateFromSetup();
    EXPECT_EQ(mux->GetStringSelection(), "m=0") << "without a selection the wanted value is 0";

    select(page, page.collection(), {item(editor, "Water")});
    // Water belongs to group 5, so selecting it pulls the selector along.
    EXPECT_EQ(mux->GetStringSelection(), "m=5");
    EXPECT_EQ(page.form()->items(), std::vector<BL5_Item>{item(editor, "Water")});

    select(page, page.collection(), {});
    EXPECT_EQ(page.form()->items(), std::vector<BL5_Item>{item(editor, "Engine")})
        << "no selection shows the message";
    frame.Destroy();
}

TEST_F(CanPagesTest, AMessageWithoutGroupsHasAnEmptyDisabledSelector)
{
    SetupEditor& editor = fixtureEditor();
    const BL5_Item plain = item(editor, "Plain");
    // A multiplexor without groups is the edge case: the message has one, yet there is no value to
    // choose.
    change(editor, "Add Mux", [&] { Brindle5::Item::appendItem(plain, kTidMultiplexor); });
    KpsCanMessageDialog& frame = messageFrame(editor, "Plain");
    EXPECT_EQ(frame.page()->multiplexorSelector()->GetCount(), 0u);
    EXPECT_FALSE(frame.page()->multiplexorSelector()->IsEnabled());
    EXPECT_FALSE(frame.page()->multiplexorLabel()->IsEnabled());
    frame.Destroy();
}

TEST_F(CanPagesTest, AddingASignalSelectsItAndShowsItInTheForm)
{
    SetupEditor& editor = fixtureEditor();
    KpsCanMessageDialog& frame = messageFrame(editor, "Plain");
    SetupPageKpsCanMessage& page = *frame.page();
    kps::CollectionEditor& signals = page.collection();
    const std::vector<kps::AddAction> actions = signals.addActions();
    // The action is picked by the type it creates, so the test doesn't depend on the order of the
    // offered actions.
    const auto signal = std::find_if(actions.begin(), actions.end(),
                                     [](const kps::AddAction& action) { return action.type == kTidSignal; });
    ASSERT_NE(signal, actions.end());
    signals.add(*signal);
    // The name is made from the class's display name and a number, and Plain had no signal before.
    const BL5_Item added = item(editor, "Signal 1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(signals.selectedItems(), std::vector<BL5_Item>{added});
    EXPECT_EQ(page.form()->items(), std::vector<BL5_Item>{added});
    EXPECT_EQ(lastStep(editor), "Add Signal to Plain");
    frame.Destroy();
}

// The message drawn from its items is the message a DBC frame of the same signals draws.
TEST_F(CanPagesTest, TheLayoutOfAMessageItemMatchesTheDbcFramesPixels)
{
    SetupEditor& editor = fixtureEditor();
    const BL5_Item engine = item(editor, "Engine");
    sdb::Frame frame(nullptr);
    frame.setDlc(8);
    const auto add = [&](const char* name, int start, int length, bool bigEndian)
    {
        sdb::Signal* made = frame.createSignal();
        made->setName(name);
        made->setStartBit(static_cast<std::uint16_t>(start));
        made->setBitLength(static_cast<std::uint16_t>(length));
        made->spec().setFlag(sdb::SignalSpec::BigEndian, bigEndian);
    };
    add("Mux", 8, 4, false);
    // The same field is counted from different ends. The DBC start bit 23 is the highest bit, at
    // the top of byte 2, and the 16 bits run on through byte 3. The item stores 24, the lowest
    // bit, at the bottom of byte 3.
    add("Water", 23, 16, true);
    add("Throttle", 0, 8, false);

    CanMessageView::Layout items;
    // Loaded for value 5, so Oil from group 0 is not part of it; that is why the DBC frame above
    // has three signals only.
    items.loadMessageItem(kps::Item(engine), 5);
    items.mapCells();
    CanMessageView::Layout dbc;
    dbc.loadFrame(frame);
    dbc.mapCells();
    EXPECT_EQ(items.cellMap, dbc.cellMap);

    auto* host = new wxFrame(nullptr, wxID_ANY, "layouts");
    auto* fromItems = new CanMessageView(host);
    auto* fromDbc = new CanMessageView(host);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (CanMessageView* view : {fromItems, fromDbc})
    {
        // Both views get the same size, because the images are compared pixel by pixel.
        view->SetMinSize({361, 241});
        sizer->Add(view);
    }
    host->SetSizerAndFit(sizer);
    host->Show();
    // One view is handed the finished layout and the other the frame, so both ways into the
    // drawing are covered.
    fromItems->setSignals(items);
    fromDbc->setFrame(&frame);
    settle();
    const wxImage a = capture(fromItems);
    const wxImage b = capture(fromDbc);
    // Must hold before the loop, which reads the second image at the coordinates of the first.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differing += pixel(a, x, y) != pixel(b, x, y);
    EXPECT_EQ(differing, 0);
    host->Destroy();

    // With value 6129 set, Water drops out and the multiplexor and Throttle remain. Loading into
    // the same layout again replaces its entries, otherwise there would be more than two.
    change(editor, "Hide", [&] { kps::Item(item(editor, "Water")).setByte(6129, 1); });
    items.loadMessageItem(kps::Item(engine), 5);
    EXPECT_EQ(items.entries.size(), 2u) << "a flagged signal was drawn";
}

} // namespace
} // namespace ryn::testing
