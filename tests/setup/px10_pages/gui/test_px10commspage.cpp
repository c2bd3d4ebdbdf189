/*
 * Checks the page that picks the base setup and the four comms sources. A block pairs a choice
 * box, filled from the library folder for its kind, with a box that takes the data held in the
 * setup's own file instead. A choice goes into the matching slot of the setup and the channel list
 * is rebuilt, so the tests look at both the slots and the channels. While the file's data is in
 * use the choice box is disabled. A block nobody touched must come through a change to another
 * block unaltered.
 */
#include "px10_pages_fixture.h"

#include "px10pages_choicebox.h"
#include "px10pages_commspage.h"

#include "ulvo_gui_wx_checkbox.h"

namespace ryn::testing
{
namespace
{

using Block = SetupPX10Comms::Block;

// Chooses as a user would and requires that the box then has a selection. ASSERT_TRUE leaves just
// this helper, so after a failure the calling test still goes on.
void choose(Px10ChoiceBox& combo, const wchar_t* text)
{
    combo.selectChoice(text);
    ASSERT_TRUE(combo.hasSelection()) << ulvo::String(text).utf8_string();
}

// A channel is in the list exactly when findChannel returns something other than null.
bool hasChannel(LegacySetup& setup, const wchar_t* name)
{
    return setup.findChannel(name) != nullptr;
}

TEST_F(Px10PageTest, CommsOffersTheLibraryWithNoneEntriesExceptForTheBaseSetup)
{
    SetupPX10Comms& comms = page<SetupPX10Comms>([this](LegacySetup& setup) { chooseAllSources(setup); });
    saveShot(&comms, "px10-comms.png");
    // The base list has no entry for choosing nothing, unlike the lists of the comms sources.
    EXPECT_EQ(choices(*comms.source(SetupPX10Comms::Base)), (std::vector<std::string>{"Standard"}));
    EXPECT_EQ(choices(*comms.source(SetupPX10Comms::Serial)),
              (std::vector<std::string>{"No Serial Input", "GPS"}));
    EXPECT_EQ(choices(*comms.source(SetupPX10Comms::CanMain)),
              (std::vector<std::string>{"No CAN Input", "ECU"}));
    // Both auxiliary blocks are filled from the same folder, comms/can_aux, and the main CAN block
    // from comms/can, so neither list shows the other's fragments.
    for (const Block block : {SetupPX10Comms::Aux1, SetupPX10Comms::Aux2})
        EXPECT_EQ(choices(*comms.source(block)),
                  (std::vector<std::string>{"No CAN Input", "Aux A", "Aux B"}));
    const std::pair<Block, const char*> shown[] = {{SetupPX10Comms::Base, "Standard"},
                                                   {SetupPX10Comms::Serial, "GPS"},
                                                   {SetupPX10Comms::CanMain, "ECU"},
                                                   {SetupPX10Comms::Aux1, "Aux A"},
                                                   {SetupPX10Comms::Aux2, "Aux B"}};
    for (const auto& [block, text] : shown)
    {
        EXPECT_EQ(comms.source(block)->currentText().utf8_string(), text);
        // A new setup has no data of its own.
        EXPECT_FALSE(comms.useOriginal(block)->IsEnabled()) << text;
        EXPECT_TRUE(comms.source(block)->IsEnabled()) << text;
    }
    EXPECT_FALSE(modified(comms));
}

TEST_F(Px10PageTest, CommsChoicesRebuildTheChannelListAndNoInputEmptiesTheBlock)
{
    SetupPX10Comms& comms = page<SetupPX10Comms>();
    LegacySetup& setup = legacyOf(comms);
    choose(*comms.source(SetupPX10Comms::CanMain), L"ECU");
    EXPECT_EQ(setup.canSlot().name, L"ECU");
    EXPECT_TRUE(hasChannel(setup, L"RPM (ECU)"));
    EXPECT_TRUE(modified(comms));
    // The same fragment may be chosen in both auxiliary slots; the second choice must neither be
    // refused nor clear the first.
    choose(*comms.source(SetupPX10Comms::Aux1), L"Aux B");
    choose(*comms.source(SetupPX10Comms::Aux2), L"Aux B");
    EXPECT_EQ(setup.auxSlots()[0].name, L"Aux B");
    EXPECT_EQ(setup.auxSlots()[1].name, L"Aux B");
    choose(*comms.source(SetupPX10Comms::Serial), L"GPS");
    EXPECT_TRUE(hasChannel(setup, L"Speed (GPS)"));
    // The entry for no input has to empty both the name and the path. The rebuild then drops
    // "Speed (GPS)" but keeps "RPM (ECU)", whose source is still chosen.
    choose(*comms.source(SetupPX10Comms::Serial), L"No Serial Input");
    EXPECT_EQ(setup.serialSlot().name, L"");
    EXPECT_EQ(setup.serialSlot().path, L"");
    EXPECT_FALSE(hasChannel(setup, L"Speed (GPS)"));
    EXPECT_TRUE(hasChannel(setup, L"RPM (ECU)"));
}

TEST_F(Px10PageTest, CommsKeepsABlockTheLibraryNoLongerOffersWhenAnotherSourceChanges)
{
    SetupPX10Comms& comms = page<SetupPX10Comms>(
        [this](LegacySetup& setup) {
            // This name and path are not in the sandbox library, so the choice box has nothing to
            // select for the slot.
            setup.selectSerialFragment({L"Old GPS", L"/gone/old.px10cf"});
        });
    EXPECT_FALSE(comms.source(SetupPX10Comms::Serial)->hasSelection());
    // Changing the CAN source must write the CAN slot alone. If the page wrote the other blocks
    // back from their boxes too, the empty serial box would wipe "Old GPS".
    choose(*comms.source(SetupPX10Comms::CanMain), L"ECU");
    EXPECT_EQ(legacyOf(comms).serialSlot().name, L"Old GPS");
    EXPECT_EQ(legacyOf(comms).serialSlot().path, L"/gone/old.px10cf");
}

TEST_F(Px10PageTest, CommsOffersTheFileDataOnlyForTheBlocksTheFileHolds)
{
    const ulvo::String file = path(px10->path("serial-aux.px10"));
    {
        // A separate setup writes the file, with a serial source and the first auxiliary source
        // only. It is gone at the end of this block, so just the file carries its data on.
        LegacySetup saved;
        saved.loadPx10Fragments();
        saved.selectSerialFragment({L"GPS", serialPath});
        saved.selectAuxFragment(0, {L"Aux A", auxAPath});
        saved.rebuildChannels();
        ASSERT_TRUE(saved.save(file));
    }
    SetupPX10Comms& comms = page<SetupPX10Comms>(
        [&](LegacySetup& setup)
        {
            // The session closes when the lambda returns, before the page is built, and the clicks
            // below work without it. A failed ASSERT_TRUE in here leaves only the lambda.
            Brindle5::LegacySession session;
            ASSERT_TRUE(openDocument(session, file));
            ASSERT_TRUE(setup.readSourceRecord(session));
        });
    // The box can be ticked exactly where the file holds data: serial and the first auxiliary slot
    // were saved, main CAN and the second auxiliary slot were not.
    const std::pair<Block, bool> enabled[] = {{SetupPX10Comms::Serial, true},
                                              {SetupPX10Comms::CanMain, false},
                                              {SetupPX10Comms::Aux1, true},
                                              {SetupPX10Comms::Aux2, false}};
    for (const auto& [block, on] : enabled)
        EXPECT_EQ(comms.useOriginal(block)->IsEnabled(), on) << block;

    LegacySetup& setup = legacyOf(comms);
    EXPECT_TRUE(comms.useOriginal(SetupPX10Comms::Serial)->GetValue());
    EXPECT_FALSE(comms.source(SetupPX10Comms::Serial)->IsEnabled());
    EXPECT_TRUE(hasChannel(setup, L"Speed (GPS)"));
    // Unticking hands the block back to the library, which enables the choice box. Choosing no
    // input then drops the file's data from use, but not for good: ticking the box again brings
    // back the embedded slot and its channel.
    click(*comms.useOriginal(SetupPX10Comms::Serial), false);
    EXPECT_TRUE(comms.source(SetupPX10Comms::Serial)->IsEnabled());
    choose(*comms.source(SetupPX10Comms::Serial), L"No Serial Input");
    EXPECT_FALSE(setup.serialSlot().embedded);
    EXPECT_FALSE(hasChannel(setup, L"Speed (GPS)"));
    click(*comms.useOriginal(SetupPX10Comms::Serial), true);
    EXPECT_FALSE(comms.source(SetupPX10Comms::Serial)->IsEnabled());
    EXPECT_TRUE(setup.serialSlot().embedded);
    EXPECT_TRUE(hasChannel(setup, L"Speed (GPS)"));

    // A box ticked where the file holds nothing is cleared again.
    click(*comms.useOriginal(SetupPX10Comms::Aux2), true);
    EXPECT_FALSE(comms.useOriginal(SetupPX10Comms::Aux2)->GetValue());
    // The file holds one auxiliary source, and the refused tick on the second must still leave a
    // slot at index 1.
    EXPECT_GE(setup.auxSlots().size(), 2u);
}

} // namespace
} // namespace ryn::testing
