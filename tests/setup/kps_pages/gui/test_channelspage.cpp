/*
 * Drives the channels page of the setup editor against a fixture setup and checks what it shows
 * and records. The helpers build the page, read the first column of its model and apply a filter.
 * Most tests change the setup or the selection, call updateFromSetup() and then read the widgets,
 * because the page is expected to match the setup after that call. Edits made through the page are
 * also checked by the name of the undo step they leave.
 */
#include "kps_pages_fixture.h"

#include "kpspages_channelspage.h"

#include "setup_inputselector.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"

namespace ryn::testing
{
namespace
{

class ChannelsPageTest : public KpsPageTest
{
protected:
    // The editor is the wx parent and destroys the page with itself, so the tests hold a plain
    // reference and delete nothing.
    SetupPageKpsChannels& page(SetupEditor& editor)
    {
        auto* made = new SetupPageKpsChannels(&editor);
        made->SetSize(1000, 500);
        settle();
        return *made;
    }
    static std::vector<std::string> rows(SetupPageKpsChannels& page)
    {
        std::vector<std::string> names;
        kps::ChannelsModel& model = page.model();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.text(model.index(row, 0), ulvo::RoleText).utf8_string());
        return names;
    }
    // Sets all three boxes first and applies the filter once, so a later rows() reflects the whole
    // combination.
    static void filter(SetupPageKpsChannels& page, bool outputs, bool sources, bool predefined)
    {
        page.outputsBox()->SetValue(outputs);
        page.sourcesBox()->SetValue(sources);
        page.predefinedBox()->SetValue(predefined);
        page.applyFilter();
    }
};

TEST_F(ChannelsPageTest, AddNamesTheFirstFreeChannelNumberOfTheWholeSetup)
{
    struct Case
    {
        std::vector<std::string> present;
        std::string added;
    };
    // The number is the lowest unused one, not a count plus one: with only "Channel 2" present the
    // result is "Channel 1", and with 1 and 2 taken it is "Channel 3".
    const Case cases[] = {
        {{}, "Channel 1"},
        {{"Channel 1", "Channel 2"}, "Channel 3"},
        {{"Channel 2"}, "Channel 1"},
    };
    for (const Case& c : cases)
    {
        SetupEditor& editor = fixtureEditor();
        SetupPageKpsChannels& channels = page(editor);
        // The names are put on items anywhere in the setup, not only on channels.
        const char* holders[] = {"Speed", "Analogue 1"};
        // Each present name goes to the holder with the same index, so a case can list at most two
        // names.
        for (std::size_t i = 0; i < c.present.size(); ++i)
            change(editor, "Rename",
                   [&] { BL5_setUtf8(item(editor, holders[i]), 1002, c.present[i].c_str()); });
        channels.updateFromSetup();
        channels.addChannel();
        const std::vector<BL5_Item> selected = channels.collection().selectedItems();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(kps::Item(selected.front()).name(), c.added);
        EXPECT_EQ(lastStep(editor), "Add Channel");
        // The editor goes before the next pass asks for its own, which keeps the renames of one
        // case out of the next.
        editor.Destroy();
        runPosted();
    }
}

TEST_F(ChannelsPageTest, OneUndoTakesTheAddedChannelAwayAndTheSelectionWithIt)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsChannels& channels = page(editor);
    filter(channels, true, false, true);
    // Remembered before the add, so that setting it again takes back whatever the add recorded.
    const int before = file(editor)->undoPosition();
    channels.addChannel();
    EXPECT_EQ(rows(channels), (std::vector<std::string>{"Speed", "Revs", "Channel 1"}));
    file(editor)->setUndoPosition(before);
    // The undo acts on the file, not on the page, so the page is refreshed before its rows and
    // selection are read. The selection must drop the new channel too, or it would keep the handle
    // of an item that is no longer in the setup.
    channels.updateFromSetup();
    EXPECT_EQ(rows(channels), (std::vector<std::string>{"Speed", "Revs"}));
    EXPECT_EQ(item(editor, "Channel 1"), nullptr);
    EXPECT_TRUE(channels.collection().selectedItems().empty());
}

TEST_F(ChannelsPageTest, FilterFlagsChooseTheRows)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsChannels& channels = page(editor);
    EXPECT_EQ(rows(channels), (std::vector<std::string>{"Speed", "Revs", "Throttle", "Mux", "Oil", "Water"}));
    // Turning predefined off takes Revs away and leaves Speed, so Revs is the predefined output
    // here. The sources flag alone governs the last four rows.
    filter(channels, true, false, false);
    EXPECT_EQ(rows(channels), std::vector<std::string>{"Speed"});
    filter(channels, false, false, true);
    EXPECT_TRUE(rows(channels).empty()) << "outputs off hides every channel whatever predefined says";
    filter(channels, false, true, true);
    EXPECT_EQ(rows(channels), (std::vector<std::string>{"Throttle", "Mux", "Oil", "Water"}));
}

TEST_F(ChannelsPageTest, InputAndNameFollowTheKindAndNumberOfSelectedItems)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsChannels& channels = page(editor);
    const BL5_Item speed = item(editor, "Speed");
    // Speed is an output and Throttle a source. A mixed selection has no common input to set, so
    // the label and the selector are both disabled.
    channels.collection().setSelection({speed, item(editor, "Throttle")});
    channels.updateFromSetup();
    EXPECT_FALSE(channels.inputLabel()->IsEnabled());
    EXPECT_FALSE(channels.inputSelector()->IsEnabled());

    // Two outputs can be given the same input but not the same name, so the selector is enabled
    // while the name editor is not.
    channels.collection().setSelection({speed, item(editor, "Revs")});
    channels.updateFromSetup();
    EXPECT_TRUE(channels.inputSelector()->IsEnabled());
    EXPECT_FALSE(channels.nameRow().editor()->IsEnabled());

    channels.collection().setSelection({speed});
    channels.updateFromSetup();
    EXPECT_TRUE(channels.nameRow().editor()->IsEnabled());
    EXPECT_EQ(channels.collection().selectedItems(), std::vector<BL5_Item>{speed})
        << "the refresh lost the selection";
}

TEST_F(ChannelsPageTest, AnInputThatLeadsBackToTheChannelIsRefused)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsChannels& channels = page(editor);
    const BL5_Item speed = item(editor, "Speed");
    const BL5_Item revs = item(editor, "Revs");
    const BL5_Item throttle = item(editor, "Throttle");
    kps::InputSelector& input = *channels.inputSelector();

    channels.collection().setSelection({speed});
    channels.updateFromSetup();
    // The simplest loop is a channel as its own input. The accepted choice after it is stored as
    // reference 1 of the channel.
    EXPECT_FALSE(input.choose(speed)) << "a channel fed itself";
    ASSERT_TRUE(input.choose(revs));
    EXPECT_EQ(lastStep(editor), "Set Input");
    EXPECT_EQ(kps::Item(speed).reference(1).handle(), revs);

    // Speed now reads from Revs, so giving Revs the input Speed would close the loop Revs, Speed,
    // Revs.
    channels.collection().setSelection({revs});
    channels.updateFromSetup();
    // Counted after the accepted choice, so the refused one has to leave both the history and
    // reference 1 of Revs as they were.
    const int steps = editor.commandHistory().count();
    EXPECT_FALSE(input.choose(speed)) << "revs would feed speed, which feeds revs";
    EXPECT_EQ(editor.commandHistory().count(), steps);
    EXPECT_FALSE(kps::Item(revs).reference(1));
    ASSERT_TRUE(input.choose(throttle));

    // Speed reads from Revs and Revs from Throttle. With two different inputs selected the
    // selector shows the placeholder instead of either name.
    channels.collection().setSelection({speed, revs});
    channels.updateFromSetup();
    EXPECT_EQ(input.GetStringSelection(), "{Multiple}");
}

TEST_F(ChannelsPageTest, AddIsDisabledWithoutALoggerItem)
{
    SetupEditor& editor = fixtureEditor();
    SetupPageKpsChannels& channels = page(editor);
    EXPECT_TRUE(channels.addButton()->IsEnabled());
    // Without the logger item there is nothing to add a channel to, and the existing rows go as
    // well.
    change(editor, "Detach", [&] { BL5_detachItem(editor.kpsSetup()->loggerItem()); });
    channels.updateFromSetup();
    EXPECT_FALSE(channels.addButton()->IsEnabled());
    EXPECT_TRUE(rows(channels).empty());
}

} // namespace
} // namespace ryn::testing
