// Building and saving: no base, the merge order of the comms fragments, and saves that fail
// leaving the previous file and path alone.
#include "px10_fixture.h"

namespace
{

using namespace px10test;
using ryn::LegacySetup;

// Collects each message the setup's error signal sends in errors, in order, so a test can compare
// the whole list. The sandbox is declared before setup because its constructor points RYN_DATA_DIR
// at the temporary folder, which then outlives the setup.
class Px10Build : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.errorSignal().connect([this](const ulvo::String& e) { errors.push_back(ulvo::toUtf8(e)); });
    }
    ulvo::String file(const std::string& name) const { return ulvo::fromUtf8(sandbox.path(name).c_str()); }
    // The one name becomes the file name, the comms definition and the channel, so merged items
    // can be traced to their fragment: "can" gives can.px10cf with the channel "can value (can)".
    // The sub folder should be one that Sandbox creates.
    ryn::FragmentFile comms(const std::string& sub, const std::string& name)
    {
        Fragment fragment = commsFragment(name);
        fragment.channels = {{name + " value (" + name + ")", {}}};
        return {ulvo::fromUtf8(name.c_str()),
                ulvo::fromUtf8(sandbox.write(sub, name + ".px10cf", fragment).c_str())};
    }

    Sandbox sandbox;
    LegacySetup setup;
    std::vector<std::string> errors;
};

// Without a base the user's settings and sources are still saved, and the notice names the
// folder the base is looked for in.
TEST_F(Px10Build, WithoutAMainFragmentTheRestIsSavedAndTheFolderNamed)
{
    setup.loadPx10Fragments();
    setup.selectCanFragment(comms("comms/can", "can"));
    setup.rpmMax = 9000;
    ASSERT_TRUE(setup.save(file("new.px10")));
    // Comparing the full list also proves that the notice comes once, although the save itself
    // succeeds.
    EXPECT_EQ(errors, std::vector<std::string>{"No base PX10 fragment: no \"*.px10df\" file in\n    " +
                                               sandbox.path("setup/px10frags/px10") +
                                               "\nThe setup keeps its settings, but the display gets no "
                                               "screens until a PX10 Setup is chosen on the PX10/Comms "
                                               "page."});
    EXPECT_EQ(setup.path(), file("new.px10"));

    Brindle5::LegacySession saved;
    ASSERT_TRUE(ryn::openDocument(saved, file("new.px10")));
    EXPECT_EQ(BL5_getItemCount(saved.root(), kTidConfig), 1) << "it opens as a display setup";
    LegacySetup opened;
    opened.loadPx10Fragments();
    ASSERT_TRUE(opened.readSourceRecord(saved));
    EXPECT_EQ(opened.rpmMax, 9000);
    // The CAN fragment now comes out of the saved document instead of the library.
    EXPECT_TRUE(opened.canSlot().embedded);
    EXPECT_FALSE(opened.mainSlot().hasDocument());

    // Once the library has a base, the file takes it; it brought none of its own.
    sandbox.write("px10", "main.px10df", standardMain());
    LegacySetup later;
    later.loadPx10Fragments();
    ASSERT_TRUE(later.readSourceRecord(saved));
    EXPECT_TRUE(later.mainSlot().hasDocument());
    EXPECT_EQ(later.mainSlot().name, L"main");
    EXPECT_FALSE(later.savedMainSlot().hasDocument());
    EXPECT_FALSE(later.screens().empty());

    // A main file that no longer opens counts as none.
    setup.selectMainFragment({L"gone", file("gone.px10df")});
    // Drops the notice of the first save, so that the count below covers only the build.
    errors.clear();
    Brindle5::LegacySession session;
    EXPECT_TRUE(setup.buildSession(session));
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // alone.
    EXPECT_EQ(errors[0].rfind("No base PX10 fragment:", 0), 0u) << errors[0];
}

// The slots are chosen in the order serial, CAN, aux, so the expected order cannot come from the
// order of the calls.
TEST_F(Px10Build, CommsFragmentsMergeInCanSerialAuxOrder)
{
    sandbox.write("px10", "main.px10df", standardMain());
    setup.loadPx10Fragments();
    setup.selectSerialFragment(comms("comms/serial", "serial"));
    setup.selectCanFragment(comms("comms/can", "can"));
    setup.selectAuxFragment(1, comms("comms/can_aux", "aux"));
    Brindle5::LegacySession session;
    ASSERT_TRUE(setup.buildSession(session));
    std::vector<std::string> order;
    for (BL5_Item definition : children(session.root(), kTidComms))
        order.push_back(text(definition));
    EXPECT_EQ(order, (std::vector<std::string>{"can", "serial", "aux"}));
    BL5_Item config = configItem(session.root());
    const std::vector<BL5_Item> channels = children(config, kTidChannel);
    // Guards the index below: size() is unsigned, and subtracting 3 from a smaller count would
    // wrap round.
    ASSERT_GE(channels.size(), 3u);
    EXPECT_EQ(text(channels[channels.size() - 3]), "can value (can)")
        << "comms items go under the configuration";
    EXPECT_EQ(text(channels.back()), "aux value (aux)");
    EXPECT_EQ(setup.findChannel(L"aux value (aux)")->sourceIndex, 5);
    EXPECT_EQ(BL5_getItemCount(session.root(), kTidConfig), 1);
}

TEST_F(Px10Build, SaveCopyKeepsThePathAndAFailedSaveKeepsFileAndPath)
{
    sandbox.write("px10", "main.px10df", standardMain());
    setup.loadPx10Fragments();
    ASSERT_TRUE(setup.save(file("first.px10")));
    // Taken after the first good save; the failing build at the end must leave exactly these
    // bytes.
    const std::vector<std::uint8_t> before = sandbox.folder.bytes("first.px10");
    ASSERT_TRUE(setup.saveCopy(file("copy.px10")));
    EXPECT_EQ(setup.path(), file("first.px10"));
    EXPECT_TRUE(std::filesystem::exists(sandbox.path("copy.px10")));

    EXPECT_FALSE(setup.save(file("missing/folder.px10")));
    EXPECT_EQ(setup.path(), file("first.px10"));

    // A build that stops part way writes nothing over the old file.
    setup.selectedScreens = std::vector<int>(127, -1);
    // With the 127 entries of -1 this makes 128 selected screens, which the build refuses.
    setup.selectedScreens.push_back(128);
    // Makes the setup differ from what is on disk, so an overwrite would show in the byte
    // comparison.
    setup.notes = L"changed";
    EXPECT_FALSE(setup.save(file("first.px10")));
    // The list is not cleared in this test, so this also shows that the failed save into the
    // missing folder sent no message through the signal.
    EXPECT_EQ(errors, std::vector<std::string>{"Too many PX10 screens"});
    EXPECT_EQ(sandbox.folder.bytes("first.px10"), before);
    EXPECT_EQ(setup.path(), file("first.px10"));
}

TEST_F(Px10Build, ACopyOwnsItsFragmentDocuments)
{
    sandbox.write("px10", "main.px10df", standardMain());
    setup.loadPx10Fragments();
    LegacySetup copy(setup);
    ASSERT_TRUE(copy.mainSlot().hasDocument());
    // Different sessions with equal trees mean a deep copy: a shared document would fail here, an
    // incomplete one on the next line.
    EXPECT_NE(copy.mainSlot().session(), setup.mainSlot().session());
    EXPECT_TRUE(sameTree(copy.mainSlot().root(), setup.mainSlot().root()));
    std::vector<std::string> copied;
    copy.errorSignal().connect([&copied](const ulvo::String& e) { copied.push_back(ulvo::toUtf8(e)); });
    // Takes the main fragment from the copy only; the original must still build from its own
    // document afterwards.
    copy.selectMainFragment({L"gone", file("gone.px10df")});
    Brindle5::LegacySession session;
    EXPECT_TRUE(copy.buildSession(session));
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_TRUE(errors.empty()) << "the copy does not speak to the original's listeners";
    EXPECT_TRUE(setup.buildSession(session));
}

} // namespace
