// Channel names, the fragment folders and slots, and the channel catalogue merged into the
// channel choices.
#include "px10_fixture.h"

#include "test_sandbox.h"

#include <chrono>

namespace
{

using namespace px10test;
using ryn::LegacySetup;

// Pins the parsing rules of splitChannelName on seven names, read field by field; each check
// streams the full name, so a failure tells which row broke.
TEST(Px10ChannelNames, SplitIntoShortBaseSourceAndKind)
{
    struct Case
    {
        const wchar_t* full;
        const wchar_t* shortName;
        const wchar_t* base;
        const wchar_t* label;
        // In the table 1 goes with a leading "min", 2 with a leading "MAX", and 0 with a name that
        // has neither prefix or nothing after it.
        int kind;
    };
    // "min oil temp (ECU)" loses its bracket to give the short name, then its prefix to give the
    // base "oil temp". Edge rows: "min" alone stays a base name, since no name follows the prefix.
    // An unclosed bracket still ends the short name but yields no label. A bracket with nothing
    // but blanks before it yields its label while the name stays whole, as cutting there would
    // leave an empty name.
    const Case cases[] = {
        {L"min oil temp (ECU)", L"min oil temp", L"oil temp", L"ECU", 1},
        {L"MAX oil temp", L"MAX oil temp", L"oil temp", L"", 2},
        {L"min", L"min", L"min", L"", 0},
        {L"min  (ECU)", L"min", L"min", L"ECU", 0},
        {L"(ECU) speed", L"(ECU) speed", L"(ECU) speed", L"ECU", 0},
        {L"oil prs ( Dash", L"oil prs", L"oil prs", L"", 0},
        {L" (ECU)", L" (ECU)", L" (ECU)", L"ECU", 0},
    };
    for (const Case& c : cases)
    {
        const ryn::Px10ChannelName split = ryn::splitChannelName(c.full);
        EXPECT_EQ(split.shortName, c.shortName) << c.full;
        EXPECT_EQ(split.baseName, c.base) << c.full;
        EXPECT_EQ(split.sourceLabel, c.label) << c.full;
        EXPECT_EQ(split.kind, c.kind) << c.full;
    }
}

// GoogleTest constructs the fixture anew for each test, so files written by one test go to a
// Sandbox object that no other test shares.
class Px10Fragments : public ::testing::Test
{
protected:
    Sandbox sandbox;
};

TEST_F(Px10Fragments, NewestMainFragmentByTimeTheFirstOnEqualTimes)
{
    // Five files are written from nearly the same fragment, so what separates them is extension,
    // configuration item and time. Two must be refused, three listed.
    Fragment main = standardMain();
    const std::string a = sandbox.write("px10", "a.px10df", main);
    const std::string b = sandbox.write("px10", "b.px10df", main);
    const std::string c = sandbox.write("px10", "base.race.px10df", main);
    // Along with noconfig.px10df this file keeps its write time of about now, later than the times
    // set below. Were either one accepted, it would take the main slot from b.
    sandbox.write("px10", "ignored.PX10DF", main);
    Fragment noConfig = main;
    noConfig.config = false;
    sandbox.write("px10", "noconfig.px10df", noConfig);
    const auto now = std::filesystem::file_time_type::clock::now();
    // Times are set explicitly because files written in quick succession have no dependable order.
    // Here a is two hours old, while b and c share the very same instant and so force the tie
    // rule.
    std::filesystem::last_write_time(a, now - std::chrono::hours(2));
    std::filesystem::last_write_time(b, now - std::chrono::hours(1));
    std::filesystem::last_write_time(c, now - std::chrono::hours(1));

    LegacySetup setup;
    setup.loadPx10Fragments();
    ASSERT_EQ(setup.mainFragments().size(), 3u) << "wrong case and no configuration item are left out";
    EXPECT_EQ(setup.mainFragments()[0].name, L"a");
    EXPECT_EQ(setup.mainFragments()[1].name, L"b");
    EXPECT_EQ(setup.mainFragments()[2].name, L"base") << "every extension goes";
    EXPECT_EQ(setup.mainSlot().name, L"b") << "the first of the two newest";
    EXPECT_EQ(setup.screens().size(), 3u);
    // The listed files carry the same alarm, yet it appears once: the alarms are those of a single
    // fragment and are not added up over the folder.
    EXPECT_EQ(setup.alarms().size(), 1u);
}

// A package puts the library in an all-users data folder other than the first; a user may keep
// one of their own.
TEST_F(Px10Fragments, TheLibraryIsReadFromTheUsersFolderThenEveryDataFolder)
{
    testsupport::ScopedEnvironment environment;
    const std::string root = sandbox.path("xdg");
    // With this variable unset, the folders expected below follow from the two XDG variables
    // alone, the home folder first.
    environment.unset("RYN_DATA_DIR");
    environment.set("XDG_DATA_HOME", root + "/home");
    // The first entry is not created on disk, yet it stays in the folder list and the scan passes
    // over it. The trailing slash on the second must not lead to a double slash in the result.
    environment.set("XDG_DATA_DIRS", root + "/local:" + root + "/usr/");
    const auto library = [&root](const std::string& base, const std::string& sub)
    {
        const std::string folder = root + base + "/ULVO/Ryndesk/setup/px10frags/" + sub;
        std::filesystem::create_directories(folder);
        return folder;
    };
    // The lambda returns void because ASSERT_TRUE needs that. A failed save ends the lambda but
    // not the test, which then goes on to fail at the counts further down.
    const auto write = [](const std::string& path, const Fragment& fragment)
    {
        Brindle5::LegacySession session;
        fill(session, fragment);
        ASSERT_TRUE(saveDocument(session, path));
    };
    write(library("/usr", "px10") + "/packaged.px10df", standardMain());
    write(library("/home", "px10") + "/own.px10df", standardMain());
    write(library("/usr", "comms/can") + "/ecu.px10cf", commsFragment("ECU bus"));

    EXPECT_EQ(LegacySetup::mainFragmentFolders(),
              (std::vector<ulvo::String>{
                  ulvo::fromUtf8((root + "/home/ULVO/Ryndesk/setup/px10frags/px10").c_str()),
                  ulvo::fromUtf8((root + "/local/ULVO/Ryndesk/setup/px10frags/px10").c_str()),
                  ulvo::fromUtf8((root + "/usr/ULVO/Ryndesk/setup/px10frags/px10").c_str())}));
    LegacySetup setup;
    setup.loadPx10Fragments();
    ASSERT_EQ(setup.mainFragments().size(), 2u);
    EXPECT_EQ(setup.mainFragments()[0].name, L"own");
    EXPECT_EQ(setup.mainFragments()[1].name, L"packaged");
    ASSERT_EQ(setup.canFragments().size(), 1u);
    // A comms fragment is named by the definition inside its document, "ECU bus", whereas the main
    // fragments above take their names from their files, here ecu.px10cf against own.px10df.
    EXPECT_EQ(setup.canFragments()[0].name, L"ECU bus");
    EXPECT_TRUE(setup.mainSlot().hasDocument());
}

// The folder decides which list a comms fragment joins: one.px10cf and three.px10cf hold the same
// document, and each appears in its own list. The unnamed definition in two.px10cf is dropped,
// which leaves one CAN entry of two files.
TEST_F(Px10Fragments, CommsFragmentsNeedANamedDefinition)
{
    const Fragment named = commsFragment("Bosch MS4");
    const Fragment unnamed = commsFragment("");
    sandbox.write("comms/can", "one.px10cf", named);
    sandbox.write("comms/can", "two.px10cf", unnamed);
    sandbox.write("comms/serial", "three.px10cf", named);
    LegacySetup setup;
    setup.loadPx10Fragments();
    ASSERT_EQ(setup.canFragments().size(), 1u);
    EXPECT_EQ(setup.canFragments()[0].name, L"Bosch MS4");
    EXPECT_EQ(setup.serialFragments().size(), 1u);
    EXPECT_TRUE(setup.auxFragments().empty());
    EXPECT_TRUE(setup.mainFragments().empty());
}

TEST_F(Px10Fragments, SelectingTheFileInTheSlotKeepsItsDocument)
{
    sandbox.write("px10", "main.px10df", standardMain());
    LegacySetup setup;
    setup.loadPx10Fragments();
    ASSERT_TRUE(setup.mainSlot().hasDocument());
    // The session's address serves as identity: if selecting the same entry reopened the file, the
    // document behind the slot could be a different one and the pointer would change.
    Brindle5::LegacySession* before = setup.mainSlot().session();
    setup.selectMainFragment(setup.mainFragments()[0]);
    EXPECT_EQ(setup.mainSlot().session(), before);
    // A copy is renamed, so the setup's own list stays as scanned. The path is unchanged, so this
    // selection differs from the slot in its name alone, which is enough for the slot to be
    // replaced.
    ryn::FragmentFile other = setup.mainFragments()[0];
    other.name = L"renamed";
    setup.selectMainFragment(other);
    EXPECT_EQ(setup.mainSlot().name, L"renamed");
    EXPECT_TRUE(setup.mainSlot().hasDocument()) << "opened again by the rescan";
}

// Loading from the folders does not count as having a saved copy, so each restore has nothing to
// return to. It must answer false and leave the current slot alone instead of emptying it.
TEST_F(Px10Fragments, RestoringWithoutASavedCopyChangesNothing)
{
    sandbox.write("px10", "main.px10df", standardMain());
    LegacySetup setup;
    setup.loadPx10Fragments();
    const ulvo::String name = setup.mainSlot().name;
    EXPECT_FALSE(setup.restoreMainFragment());
    EXPECT_FALSE(setup.restoreSerialFragment());
    EXPECT_FALSE(setup.restoreAuxFragment(1));
    EXPECT_FALSE(setup.hasSavedAux(0));
    // No aux slot has been selected here, so index 5 lies outside anything filled; the query
    // answers false for it.
    EXPECT_FALSE(setup.isAuxEmbedded(5));
    EXPECT_EQ(setup.mainSlot().name, name);
    EXPECT_TRUE(setup.mainSlot().hasDocument());
}

TEST_F(Px10Fragments, CanFieldsKeepTheirExtendedIdentifiers)
{
    Fragment can = commsFragment("ECU bus");
    // The second input carries two identifiers. 0x18FEF100 does not fit the 11 bits of a standard
    // CAN identifier, whose highest value is 0x7FF, and where it is given it must win over 0x2345.
    can.inputs = {{"short msg", -1, 0x7E8, 0x1}, {"long msg", -1, 0x2345, 0x1, -1, -1, 0x18FEF100}};
    can.channels = {{"short (CAN)", {"short msg"}}, {"long (CAN)", {"long msg"}}};
    const std::string path = sandbox.write("comms/can", "ids.px10cf", can);
    LegacySetup setup;
    // The fragment is selected by path without a folder scan, so the catalogue has to be filled by
    // the explicit rebuildChannels call. With no main fragment loaded, its two entries come from
    // this file.
    setup.selectCanFragment({L"ids", ulvo::fromUtf8(path.c_str())});
    setup.rebuildChannels();
    ASSERT_EQ(setup.catalogue().size(), 2u);
    // The catalogue is sorted by name, so "long (CAN)" comes first although it was added second.
    EXPECT_EQ(setup.catalogue()[0].sources.at(0).canId, 0x18FEF100u);
    EXPECT_EQ(setup.catalogue()[1].sources.at(0).canId, 0x7E8u);
}

TEST_F(Px10Fragments, CatalogueMergeKeepsFlagsOfChannelsStillOfferedAndDropsTheRest)
{
    Fragment can = commsFragment("ECU bus");
    // The last number is a mask of the message bytes in use: bits 2 and 3 are set, which the
    // catalogue must report as firstByte 2 and byteCount 2.
    can.inputs = {{"speed msg", -1, 0x120, 0b00001100}};
    can.channels = {{"road speed (CAN)", {"speed msg"}}, {"oil temp (ECU)", {}}, {"dropped (CAN)", {}}};
    // Copied before the pop, so the two files differ in just the last channel, "dropped (CAN)".
    Fragment canLess = can;
    canLess.channels.pop_back();
    const std::string full = sandbox.write("comms/can", "full.px10cf", can);
    const std::string less = sandbox.write("comms/can", "less.px10cf", canLess);

    LegacySetup setup;
    setup.selectCanFragment({L"full", ulvo::fromUtf8(full.c_str())});
    setup.rebuildChannels();
    ASSERT_EQ(setup.catalogue().size(), 3u);
    const ryn::Px10ChannelInfo& road = setup.catalogue()[2];
    EXPECT_EQ(road.name, L"road speed (CAN)") << "sorted ignoring case";
    ASSERT_EQ(road.sources.size(), 1u);
    EXPECT_EQ(road.sources[0].canId, 0x120);
    EXPECT_EQ(road.sources[0].firstByte, 2);
    EXPECT_EQ(road.sources[0].byteCount, 2);
    EXPECT_TRUE(road.canSource);

    ryn::Px10Channel* oil = setup.findChannel(L"oil temp (ECU)");
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->sourceIndex, 3);
    // Both flags are turned off by hand so that the merge has a user's choice to preserve; a
    // channel created anew by the merge would not carry it.
    oil->logged = false;
    oil->usedByGauges = false;

    // The main fragment is written only now, so the first half of the test sees the CAN channels
    // alone. The load below then merges both fragments, and the main one also offers "oil temp
    // (ECU)".
    sandbox.write("px10", "main.px10df", standardMain());
    setup.selectCanFragment({L"less", ulvo::fromUtf8(less.c_str())});
    setup.loadPx10Fragments();
    EXPECT_EQ(setup.findChannel(L"dropped (CAN)"), nullptr);
    // Looked up again, because the merge changes the list of choices; no pointer or reference
    // obtained before it is used after it.
    oil = setup.findChannel(L"oil temp (ECU)");
    ASSERT_NE(oil, nullptr);
    EXPECT_FALSE(oil->logged);
    EXPECT_FALSE(oil->usedByGauges);
    EXPECT_EQ(oil->sourceIndex, 3) << "the choice keeps what it had";
    // A channel without a bracketed source starts out unlogged, unlike the labelled ones, which
    // the screens tests rely on to fill their pages.
    EXPECT_EQ(setup.findChannel(L"oil temp alarm")->logged, false) << "no source label";
    EXPECT_TRUE(setup.isShortNameTaken(L"road speed"));
    EXPECT_FALSE(setup.isShortNameTaken(L"min oil temp")) << "min and max channels never feed gauges";
}

TEST_F(Px10Fragments, SourceScanStopsAtTheFirstMissingReference)
{
    Fragment main = standardMain();
    main.inputs.push_back({"a", 7});
    main.inputs.push_back({"b", 8});
    main.inputs.push_back({"d", 9});
    main.channels.push_back({"gappy (ECU)", {}});
    const std::string path = sandbox.write("px10", "main.px10df", main);
    // References 1, 2 and 4 only.
    Brindle5::LegacySession session;
    // The gap is made by hand: the file is reopened, three links are placed at 1, 2 and 4, and it
    // is saved over the same path before any setup reads it.
    ASSERT_TRUE(ryn::openDocument(session, ulvo::fromUtf8(path.c_str())));
    BL5_Item config = configItem(session.root());
    BL5_Item gappy = findNamed(config, kTidChannel, L"gappy (ECU)");
    linkTo(gappy, 1, findNamed(config, kTidInput, L"a"));
    linkTo(gappy, 2, findNamed(config, kTidInput, L"b"));
    linkTo(gappy, 4, findNamed(config, kTidInput, L"d"));
    ASSERT_TRUE(saveDocument(session, path));

    LegacySetup setup;
    setup.loadPx10Fragments();
    const auto& catalogue = setup.catalogue();
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                    [](const ryn::Px10ChannelInfo& i) { return i.name == L"gappy (ECU)"; });
    ASSERT_NE(found, catalogue.end());
    // The scan takes references 1 and 2, finds none at 3 and ends, so the link to "d" at 4 goes
    // unseen and the count is 2, not 3.
    EXPECT_EQ(found->sources.size(), 2u);
    EXPECT_EQ(found->sources[0].serialId, -1) << "a main fragment is no serial source";
}

TEST_F(Px10Fragments, ALinkOutOfTheFolderIsNotScanned)
{
    // The target is a complete main fragment that would be listed if it lay in the folder itself,
    // so an empty list can be put down to the link.
    const std::string outside = sandbox.path("outside.px10df");
    Brindle5::LegacySession session;
    fill(session, standardMain());
    ASSERT_TRUE(saveDocument(session, outside));
    // create_symlink makes no parent folders and nothing was written before it, so the test counts
    // on the Sandbox having made px10 already.
    std::filesystem::create_symlink(outside, sandbox.path("setup/px10frags/px10/linked.px10df"));
    LegacySetup setup;
    setup.loadPx10Fragments();
    EXPECT_TRUE(setup.mainFragments().empty());
}

} // namespace
