// The source record: a built file reopens to the same choices and fragment documents, and a
// damaged record is read safely.
#include "px10_fixture.h"

#include "ulvo_deflate.h"

namespace
{

using namespace px10test;
using ryn::LegacySetup;

// Tests either save and reopen a file or build a session in memory, alter its record and read it
// straight back. The second way reaches records that a normal build does not produce.
class Px10SourceRecord : public ::testing::Test
{
protected:
    // The main fragment is found by the folder scan, but the CAN and aux fragments have to be
    // selected by a test, which is why their paths are kept.
    void SetUp() override
    {
        sandbox.write("px10", "main.px10df", standardMain());
        Fragment can = commsFragment("ECU bus");
        can.inputs = {{"speed msg", -1, 0x120, 0x3}};
        can.channels = {{"road speed (CAN)", {"speed msg"}}};
        Fragment aux = commsFragment("Aux bus");
        aux.channels = {{"aux temp (AUX)", {}}};
        canPath = ulvo::fromUtf8(sandbox.write("comms/can", "can.px10cf", can).c_str());
        auxPath = ulvo::fromUtf8(sandbox.write("comms/can_aux", "aux.px10cf", aux).c_str());
    }

    ulvo::String file(const char* name) const { return ulvo::fromUtf8(sandbox.path(name).c_str()); }

    // The opened file's record read into a new setup.
    static bool reopen(LegacySetup& setup, const ulvo::String& path)
    {
        // The session ends with this function, while the tests go on reading the setup's slots.
        // What readSourceRecord takes from it must therefore be the setup's own copy.
        Brindle5::LegacySession session;
        if (!ryn::openDocument(session, path))
            return false;
        // The folders are loaded first and the record read second, so that the file's choices
        // replace those the scan made. In the opposite order the scan would run over slots already
        // restored.
        setup.loadPx10Fragments();
        return setup.readSourceRecord(session);
    }

    Sandbox sandbox;
    ulvo::String canPath;
    ulvo::String auxPath;
};

TEST_F(Px10SourceRecord, ABuiltFileReopensToTheSameChoices)
{
    LegacySetup setup;
    setup.loadPx10Fragments();
    setup.selectCanFragment({L"ECU bus", canPath});
    // Slot 0 stays empty: slot 1 must come back at its own position.
    setup.selectAuxFragment(1, {L"Aux bus", auxPath});
    // Brings the CAN and aux channels into the list before they are used: "road speed (CAN)" is
    // looked up and dereferenced further down.
    setup.rebuildChannels();
    setup.rpmMin = 1000;
    setup.rpmMax = 9000;
    setup.rpmWarning = true;
    setup.shiftStart = 6000;
    setup.shiftEnd = 8500;
    setup.selectedScreens = {130, -1, 128};
    setup.loggingMode = 2;
    setup.singleCondition = L"RPM (ECU)";
    setup.startCondition = L"road speed (CAN)";
    setup.stopCondition = L"RPM (ECU)";
    setup.throttleMin = 100;
    setup.throttleMax = 3900;
    setup.steerCentre = 2100;
    setup.steerFullLock = 3800;
    setup.rpmPulses = 4;
    setup.frontPulses = 20;
    setup.rearPulses = 24;
    setup.frontCircumference = 1.9;
    setup.rearCircumference = 2.05;
    setup.showGearGauges = true;
    setup.gearRaw = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // The raw values all differ and the flags alternate, so a restore that shifts the gears by one
    // position shows up in either array.
    setup.gearEnabled = {true, false, true, false, true, false, true, false, true};
    setup.setGearSource(L"RPM (ECU)");
    // The fraction matters: a threshold stored as a whole number would come back as 133 or 134.
    setup.setAlarmThreshold(L"oil temp alarm", 133.5);
    setup.notes = L"wet track";
    setup.findChannel(L"road speed (CAN)")->logged = false;
    setup.findChannel(L"oil temp (ECU)")->usedByGauges = false;
    ASSERT_TRUE(setup.save(file("built.px10")));
    EXPECT_EQ(setup.path(), file("built.px10"));

    // A second setup that shares nothing with the first but the folders and the file, so a choice
    // that differs from what loading gives must have come from the record.
    LegacySetup opened;
    ASSERT_TRUE(reopen(opened, file("built.px10")));
    EXPECT_EQ(opened.rpmMin, 1000);
    EXPECT_EQ(opened.rpmMax, 9000);
    EXPECT_TRUE(opened.rpmWarning);
    EXPECT_EQ(opened.shiftStart, 6000);
    EXPECT_EQ(opened.shiftEnd, 8500);
    EXPECT_EQ(opened.selectedScreens, (std::vector<int>{130, -1, 128}));
    EXPECT_EQ(opened.loggingMode, 2u);
    EXPECT_EQ(opened.singleCondition, L"RPM (ECU)");
    EXPECT_EQ(opened.startCondition, L"road speed (CAN)");
    EXPECT_EQ(opened.stopCondition, L"RPM (ECU)");
    EXPECT_EQ(opened.throttleMin, 100u);
    EXPECT_EQ(opened.throttleMax, 3900u);
    EXPECT_EQ(opened.steerCentre, 2100u);
    EXPECT_EQ(opened.steerFullLock, 3800u);
    EXPECT_EQ(opened.rpmPulses, 4u);
    EXPECT_EQ(opened.frontPulses, 20u);
    EXPECT_EQ(opened.rearPulses, 24u);
    // Compared exactly, without a tolerance. Neither 1.9 nor 2.05 has an exact binary form, so a
    // trip through single precision would change them and fail here.
    EXPECT_EQ(opened.frontCircumference, 1.9);
    EXPECT_EQ(opened.rearCircumference, 2.05);
    EXPECT_TRUE(opened.showGearGauges);
    EXPECT_EQ(opened.gearRaw, setup.gearRaw);
    EXPECT_EQ(opened.gearEnabled, setup.gearEnabled);
    EXPECT_EQ(opened.gearSource(), L"RPM (ECU)");
    EXPECT_EQ(opened.alarmThreshold(L"oil temp alarm"), 133.5);
    EXPECT_EQ(opened.notes, L"wet track");
    // Equal sizes together with finding each name below show that the two lists hold the same
    // channels; the loop alone would miss extra ones in the opened setup.
    ASSERT_EQ(opened.channels().size(), setup.channels().size());
    for (const ryn::Px10Channel& a : setup.channels())
    {
        const ryn::Px10Channel* found = opened.findChannel(a.fullName);
        ASSERT_NE(found, nullptr) << ulvo::toUtf8(a.fullName);
        const ryn::Px10Channel& b = *found;
        EXPECT_EQ(b.logged, a.logged) << ulvo::toUtf8(a.fullName);
        EXPECT_EQ(b.usedByGauges, a.usedByGauges) << ulvo::toUtf8(a.fullName);
        EXPECT_EQ(b.sourceIndex, a.sourceIndex) << ulvo::toUtf8(a.fullName);
    }

    // The fragments come back from the record itself, not from the folders.
    EXPECT_TRUE(opened.mainSlot().embedded);
    // The two trees belong to different documents, so they are compared by content and not by
    // handle.
    EXPECT_TRUE(sameTree(opened.mainSlot().root(), setup.mainSlot().root()));
    EXPECT_TRUE(sameTree(opened.canSlot().root(), setup.canSlot().root()));
    EXPECT_EQ(opened.canSlot().name, L"ECU bus");
    EXPECT_FALSE(opened.serialSlot().hasDocument());
    // Slot 0 was empty on saving, yet the list returns with two entries. Dropping the empty one
    // would move "Aux bus" to index 0 and change which slot it belongs to.
    ASSERT_EQ(opened.auxSlots().size(), 2u);
    EXPECT_FALSE(opened.auxSlots()[0].hasDocument());
    EXPECT_FALSE(opened.isAuxEmbedded(0));
    EXPECT_TRUE(opened.isAuxEmbedded(1));
    EXPECT_TRUE(opened.hasSavedAux(1));
    EXPECT_TRUE(sameTree(opened.auxSlots()[1].root(), setup.auxSlots()[1].root()));
    // Besides the working slot the setup holds a saved copy, which the restore methods go back to.
    // Straight after opening, both have the same content.
    EXPECT_TRUE(sameTree(opened.savedCanSlot().root(), setup.canSlot().root()));
    EXPECT_TRUE(opened.restoreMainFragment()) << "an embedded slot is its own original";
}

TEST_F(Px10SourceRecord, AThresholdTheUserSetSurvivesAChangeOfMainFragment)
{
    Fragment other = standardMain();
    // The new fragment has its own limit, 90, for the alarm the user changes, and adds an alarm
    // the user has not touched. This tells a kept value from a loaded one.
    other.alarms = {{"oil temp alarm", 90}, {"water alarm", 105}};
    // Written outside the fragment folders, so the scan does not list it; the switch happens
    // through the explicit selection by path.
    const std::string otherPath = sandbox.path("other.px10df");
    Brindle5::LegacySession session;
    fill(session, other);
    ASSERT_TRUE(saveDocument(session, otherPath));
    LegacySetup setup;
    setup.loadPx10Fragments();
    EXPECT_EQ(setup.alarmThreshold(L"oil temp alarm"), 120) << "taken from the fragment";
    setup.setAlarmThreshold(L"oil temp alarm", 140);
    setup.selectMainFragment({L"other", ulvo::fromUtf8(otherPath.c_str())});
    // Three values compete for this alarm: 120 from the first fragment, 90 from the second and the
    // user's 140, which wins. "water alarm" has no user value and takes the fragment's 105.
    EXPECT_EQ(setup.alarmThreshold(L"oil temp alarm"), 140);
    EXPECT_EQ(setup.alarmThreshold(L"water alarm"), 105);
    EXPECT_EQ(setup.alarms().size(), 2u);
}

TEST_F(Px10SourceRecord, AGearRecordOfTwelveChildrenGivesNine)
{
    LegacySetup setup;
    setup.loadPx10Fragments();
    Brindle5::LegacySession session;
    ASSERT_TRUE(setup.buildSession(session));
    // The gear item lies three levels down: source record, then settings, then gear. Its children
    // use the same tag as the item itself and stand for the gears in order.
    BL5_Item gear = BL5_getItem(
        BL5_getItem(BL5_getItem(session.root(), kTidSourceRecord, 0), kTidSettings, 0), kTidGear, 0);
    ASSERT_NE(gear, nullptr);
    // The record comes with nine children and these three make twelve. They carry 999 and a set
    // flag, values that would be noticed if they reached the setup.
    for (int i = 0; i < 3; ++i)
    {
        BL5_Item extra = appendChild(gear, kTidGear);
        set16(extra, kVidMode, 999);
        set8(extra, kVidFlag, 1);
    }
    std::vector<BL5_Item> positions = children(gear, kTidGear);
    ASSERT_EQ(positions.size(), 12u);
    // Marks the ninth and last valid gear. Reading must end here with 800 and a cleared flag;
    // taking the last nine children, or letting extras overwrite index 8, would give 999 and true.
    set16(positions[8], kVidMode, 800);
    LegacySetup opened;
    opened.loadPx10Fragments();
    ASSERT_TRUE(opened.readSourceRecord(session));
    EXPECT_EQ(opened.gearRaw[8], 800u);
    EXPECT_FALSE(opened.gearEnabled[8]);
}

TEST_F(Px10SourceRecord, DamagedCountsAndIdsAreSkipped)
{
    LegacySetup setup;
    setup.loadPx10Fragments();
    setup.selectedScreens = {129, -1, 130};
    Brindle5::LegacySession session;
    ASSERT_TRUE(setup.buildSession(session));
    BL5_Item container = BL5_getItem(session.root(), kTidSourceRecord, 0);
    BL5_Item settings = BL5_getItem(container, kTidSettings, 0);
    // Turns the third choice, 130, into an id that no screen of the fragment has. The entry is
    // dropped and the list becomes one shorter, while the -1 before it is a valid empty position
    // and stays.
    set16(children(settings, kTidScreen)[2], kVidId, 4000);
    // Adds 500 empty aux records. The number of slots must not follow the count in the file but
    // stop at 16 or fewer.
    BL5_appendItems(container, kTidAuxRecord, 500);
    LegacySetup opened;
    opened.loadPx10Fragments();
    ASSERT_TRUE(opened.readSourceRecord(session));
    EXPECT_EQ(opened.selectedScreens, (std::vector<int>{129, -1}));
    EXPECT_LE(opened.auxSlots().size(), 16u);
}

TEST_F(Px10SourceRecord, AWithoutContainerIsNoComposedSetup)
{
    Brindle5::LegacySession session;
    // A newly created document has no source record. The false result tells the caller that the
    // file is no composed setup, so the channels must not be taken for choices read from it.
    session.create();
    LegacySetup setup;
    setup.loadPx10Fragments();
    EXPECT_FALSE(setup.readSourceRecord(session));
    EXPECT_TRUE(setup.channels().empty()) << "the one list it clears";
    EXPECT_TRUE(setup.mainSlot().hasDocument()) << "the slots stay";
}

// A record whose image inflates past the cap, or whose length is not its data's, leaves the
// slot without a document; the build then has no base to compose.
TEST_F(Px10SourceRecord, AnInflateBombOrAWrongLengthLeavesTheSlotEmpty)
{
    LegacySetup setup;
    setup.loadPx10Fragments();
    Brindle5::LegacySession session;
    ASSERT_TRUE(setup.buildSession(session));
    BL5_Item container = BL5_getItem(session.root(), kTidSourceRecord, 0);
    // The main fragment's record is a child with the same tag as the container around it, hence
    // the repeated lookup one level down.
    BL5_Item main = BL5_getItem(container, kTidSourceRecord, 0);
    BL5_Item can = appendChild(container, kTidCanRecord);
    setText(can, kVidName, L"wrong length");
    // The record claims 5000 bytes but is given no data, so its length cannot match.
    set32(can, kVidDataLength, 5000);

    // A valid document image just past the cap, made of one large block of zeros.
    std::vector<unsigned char> image;
    {
        // The inner scope releases this large document as soon as its image has been taken; the
        // rest needs only the bytes.
        Brindle5::LegacySession big;
        fill(big, standardMain());
        const std::vector<unsigned char> zeros(65u * 1024u * 1024u, 0);
        ASSERT_EQ(Brindle5::Item(appendChild(big.root(), 99))
                      .insertData(static_cast<std::uint32_t>(zeros.size()), zeros.data()),
                  BL5_OK);
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        // Saving to memory takes two passes: the first call asks for the size with no buffer set,
        // the second writes. The buffer is resized before its address is taken, since resizing may
        // move it.
        image.resize(BL5_saveSize(big.handle(), &location));
        location.size = image.size();
        location.data = image.data();
        ASSERT_EQ(big.save(location), BL5_OK);
    }
    ulvo::cbuffer<unsigned char> bomb;
    ASSERT_TRUE(ulvo::deflateToBuffer(image.data(), static_cast<int>(image.size()), bomb));
    // More than 65 MiB fits in under 200 KiB here, so the size of the stored data gives no hint of
    // the inflated size. The limit has to be applied while or after inflating.
    ASSERT_LT(bomb.size(), 200u * 1024u);
    ASSERT_EQ(Brindle5::Item(main).insertData(static_cast<std::uint32_t>(bomb.size()), bomb.data()), BL5_OK);

    // No folder scan this time: a main fragment found on disk could otherwise fill the slot and
    // hide what the record did to it.
    LegacySetup opened;
    std::vector<ulvo::String> errors;
    opened.errorSignal().connect([&errors](const ulvo::String& e) { errors.push_back(e); });
    // Reading still succeeds, because an unusable image costs its own slot and not the whole
    // record. The CAN slot even keeps its name, so a user can see which fragment is absent.
    ASSERT_TRUE(opened.readSourceRecord(session));
    EXPECT_FALSE(opened.mainSlot().hasDocument());
    EXPECT_FALSE(opened.mainSlot().embedded);
    EXPECT_FALSE(opened.canSlot().hasDocument());
    EXPECT_EQ(opened.canSlot().name, L"wrong length");
    // The damaged base is left out and said so; the rest is saved.
    EXPECT_TRUE(opened.save(file("baseless.px10")));
    // The handler was connected before reading, so this single message covers both the read and
    // the save. The empty CAN slot adds no message of its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith(L"No base PX10 fragment")) << errors[0];
}

} // namespace
