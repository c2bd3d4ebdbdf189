// Screens and gauges of a built document: numbering, gauge binding, the generated channel-list
// screens and the navigation keys.
#include "px10_fixture.h"

namespace
{

using namespace px10test;
using ryn::LegacySetup;

// Drives the whole path from fragment file through setup to built document. Tests that loop over
// several fragments leave these members aside and make a Sandbox, setup and output for each round,
// so that nothing carries over from one round to the next.
class Px10Screens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed 10 units per character makes text positions predictable without a font: a
        // three-letter legend is 30 wide. The measure is static and shared by every LegacySetup,
        // hence its reset in TearDown.
        LegacySetup::setTextMeasure([](const ulvo::String& t) { return static_cast<int>(t.length()) * 10; });
        setup.errorSignal().connect([this](const ulvo::String& e) { errors.push_back(ulvo::toUtf8(e)); });
    }
    void TearDown() override { LegacySetup::setTextMeasure(nullptr); }

    void useMain(const Fragment& main)
    {
        sandbox.write("px10", "main.px10df", main);
        setup.loadPx10Fragments();
    }
    // Removes the reasons for generated pages: with nothing logged there is no Diagnostics page,
    // and with oil temp off the gauges no Min / Max page. Call it after useMain, since the
    // channels come from the loaded fragment, which must offer "oil temp (ECU)" for the lookup to
    // be dereferenced.
    void quiet()
    {
        for (ryn::Px10Channel& channel : setup.channels())
            channel.logged = false;
        setup.findChannel(L"oil temp (ECU)")->usedByGauges = false;
    }
    bool build() { return setup.buildSession(built.session); }
    // Takes the fragment by value, so the caller's copy keeps its channels and can be reused with
    // another count. The bracketed label is what makes the added channels logged by default.
    static Fragment withLoggedChannels(Fragment main, int count, const std::string& label = "ECU")
    {
        for (int i = 0; i < count; ++i)
        {
            char name[32];
            // Zero padding keeps sorted order equal to numeric order: ch002 comes before ch010, so
            // channel number and row on the page agree.
            std::snprintf(name, sizeof name, "ch%03d (%s)", i, label.c_str());
            main.channels.push_back({name, {}});
        }
        return main;
    }

    Sandbox sandbox;
    LegacySetup setup;
    Built built;
    std::vector<std::string> errors;
};

TEST_F(Px10Screens, SelectedScreensAreNumberedInOrderAndTheOthersDeleted)
{
    useMain(standardMain());
    quiet();
    // The position in this list sets the new id, counting from 1: 130 becomes 1 and 128 becomes 3.
    // The -1 is an empty position that still uses up its number, so the screens after it do not
    // move up.
    setup.selectedScreens = {130, -1, 128};
    ASSERT_TRUE(build());
    EXPECT_EQ(number(built.screenNamed("Qualify"), kVidId), 1);
    EXPECT_EQ(number(built.screenNamed("Race"), kVidId), 3);
    EXPECT_EQ(built.screenNamed("Practice"), nullptr);
    // Ids from 128 mark the selectable screens of the fragment. After a build each has been
    // renumbered or deleted, so none may be left.
    for (int id : screenIds(built.config()))
        EXPECT_TRUE(id < 128) << id;
}

TEST_F(Px10Screens, GeneratedScreenIdsSkipTenToNineteen)
{
    // Each pair is the highest id in use and the id expected for the first generated screen.
    // Normally that is one more, as 4 gives 5 and 30 gives 31, but 9 would give 10, inside the
    // skipped range, so it becomes 20.
    for (const auto& [highest, expected] : {std::pair{9, 20}, std::pair{4, 5}, std::pair{30, 31}})
    {
        Fragment main = standardMain();
        // Starts at 2 because the standard fragment already has screens 0 and 1.
        for (int id = 2; id <= highest; ++id)
            main.screens.push_back({"user", id, {}});
        Sandbox own;
        own.write("px10", "main.px10df", main);
        LegacySetup fresh;
        fresh.loadPx10Fragments();
        Built made;
        ASSERT_TRUE(fresh.buildSession(made.session));
        EXPECT_EQ(number(made.screenNamed("Diagnostics"), kVidId), expected) << highest;
    }
}

TEST_F(Px10Screens, DiagnosticsPagesHoldTwentyFourChannelsInTwoColumns)
{
    Fragment main = standardMain();
    // The one channel kept has no source label and is therefore not logged. It takes up no row, so
    // the number of pages depends on the added channels alone.
    main.channels = {{"min max toggle", {}}};
    // 24 channels fill a page exactly and 25 spill over. The single page is called plain
    // "Diagnostics"; numbers are added once there is more than one.
    for (int count : {24, 25})
    {
        Sandbox own;
        own.write("px10", "main.px10df", withLoggedChannels(main, count));
        LegacySetup fresh;
        fresh.loadPx10Fragments();
        Built made;
        ASSERT_TRUE(fresh.buildSession(made.session));
        if (count == 24)
        {
            BL5_Item page = made.screenNamed("Diagnostics");
            ASSERT_NE(page, nullptr);
            EXPECT_NE(Built::element(page, "Value23"), nullptr);
            continue;
        }
        EXPECT_EQ(made.screenNamed("Diagnostics"), nullptr);
        BL5_Item first = made.screenNamed("Diagnostics 1");
        BL5_Item second = made.screenNamed("Diagnostics 2");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(number(second, kVidId), number(first, kVidId) + 1);
        // Index 13 is the second row of the second column, as each column holds 12. Rows are 20
        // apart, so y is 28 + 20 = 48, and the second column's text starts 222 to the right of the
        // first, at 24 + 222 = 246.
        BL5_Item text13 = Built::element(first, "Text13");
        BL5_Item value13 = Built::element(first, "Value13");
        EXPECT_EQ(number(text13, kVidX), 246);
        EXPECT_EQ(number(text13, kVidY), 48);
        EXPECT_EQ(number(value13, kVidX), 456);
        EXPECT_EQ(number(value13, kVidY), 48);
        // The 25th channel, ch024, opens the second page, and element numbering restarts at 0
        // there. The text shows the short name, while the value links to the channel by its full
        // name.
        BL5_Item last = Built::element(second, "Text0");
        EXPECT_EQ(text(last, kVidText), "ch024");
        EXPECT_EQ(number(last, kVidX), 24);
        EXPECT_EQ(number(last, kVidY), 28);
        EXPECT_EQ(Built::element(second, "Text1"), nullptr);
        BL5_Item value = Built::element(second, "Value0");
        EXPECT_EQ(text(BL5_getReference(value, 1)), "ch024 (ECU)");
        EXPECT_EQ(number(value, kVidColour1), 0x00FF00);
        // The legend covers the whole list on every page, right-aligned at 460.
        EXPECT_EQ(number(Built::element(second, "LegendECU"), kVidX), 430);
        EXPECT_EQ(number(Built::element(second, "Diagnostics 2"), kVidX), 20);
        EXPECT_EQ(children(second, kTidKey).size(), 3u);
    }
}

TEST_F(Px10Screens, TheLegendRunsLeftwardsFromTheHighestSource)
{
    Fragment can = commsFragment("bus");
    can.channels = {{"speed (CAN)", {}}};
    // The CAN fragment is selected before useMain, whose load merges the channels of both, so no
    // separate rebuildChannels call is needed.
    setup.selectCanFragment({L"bus", ulvo::fromUtf8(sandbox.write("comms/can", "bus.px10cf", can).c_str())});
    useMain(standardMain());
    ASSERT_TRUE(build());
    BL5_Item page = built.screenNamed("Diagnostics");
    EXPECT_EQ(number(Built::element(page, "LegendCAN"), kVidX), 430);
    EXPECT_EQ(number(Built::element(page, "LegendCAN"), kVidColour1), 0xFF9400);
    // CAN takes 460 - 30 = 430. ECU ends a gap of 10 before that and is 30 wide itself, so it
    // starts at 430 - 10 - 30 = 390.
    EXPECT_EQ(number(Built::element(page, "LegendECU"), kVidX), 390);
}

TEST_F(Px10Screens, NumberFormatsFollowTheSensorMaximum)
{
    Fragment main = standardMain();
    // The maxima sit on either side of the limits: 99.5 keeps two decimals, 100 already drops to
    // one and 1000 to none. A channel with no maximum gets two decimals. The names sort as a to d,
    // so row i matches expected[i].
    main.channels = {{"a (ECU)", {}, 99.5}, {"b (ECU)", {}, 100}, {"c (ECU)", {}, 1000}, {"d (ECU)", {}}};
    useMain(main);
    ASSERT_TRUE(build());
    BL5_Item page = built.screenNamed("Diagnostics");
    ASSERT_NE(page, nullptr);
    const char* expected[] = {"#.##", "#.#", "#", "#.##"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text(Built::element(page, "Value" + std::to_string(i)), kVidFormat), expected[i]) << i;
}

TEST_F(Px10Screens, GaugesAreBoundAndOnlyRpmTakesTheLimits)
{
    Fragment main = standardMain();
    main.channels.push_back({"gear (ECU)", {}});
    // The same fragment is built with gear gauges off and on. Off must remove the gear element
    // from the screen altogether, which is why the link is checked only when the element exists.
    for (bool gears : {false, true})
    {
        Sandbox own;
        own.write("px10", "main.px10df", main);
        LegacySetup fresh;
        fresh.loadPx10Fragments();
        fresh.showGearGauges = gears;
        fresh.rpmMin = 500;
        fresh.rpmMax = 7000;
        fresh.rpmWarning = true;
        fresh.shiftStart = 5000;
        fresh.shiftEnd = 8000;
        Built made;
        ASSERT_TRUE(fresh.buildSession(made.session));
        BL5_Item gauges = made.screenNamed("Gauges");
        BL5_Item gear = Built::element(gauges, "gear1");
        EXPECT_EQ(gear != nullptr, gears);
        if (gear)
        {
            EXPECT_EQ(text(BL5_getReference(gear, 66)), "gear (ECU)");
        }
        BL5_Item rpm = Built::element(gauges, "RPM");
        EXPECT_EQ(text(BL5_getReference(rpm, 66)), "RPM (ECU)");
        EXPECT_EQ(getDouble(rpm, kVidRpmMin), 500);
        EXPECT_EQ(getDouble(rpm, kVidRpmMax), 7000);
        EXPECT_EQ(number(rpm, kVidFlag), 1);
        EXPECT_EQ(getDouble(rpm, kVidShiftStart), 5000);
        BL5_Item lower = Built::element(gauges, "rpm");
        EXPECT_EQ(BL5_getReference(lower, 66), nullptr) << "short names compare with case";
        EXPECT_FALSE(getDouble(lower, kVidRpmMin).has_value());
        BL5_Item lights = Built::element(gauges, "RPM2");
        EXPECT_EQ(getDouble(lights, kVidShiftStart), 5000);
        // This field receives the step between lights and not the end value: the range 8000 - 5000
        // = 3000 is split into three steps of 1000.
        EXPECT_EQ(getDouble(lights, kVidShiftEnd), 1000);
        // The digit at the end of an element's name is ignored in matching, so several gauges on a
        // screen can show one channel: "oil temp2" finds "oil temp (ECU)", just as "RPM2" takes
        // the RPM limits.
        EXPECT_EQ(text(BL5_getReference(Built::element(gauges, "oil temp2"), 66)), "oil temp (ECU)");
    }
}

TEST_F(Px10Screens, OneShiftLightStoresStepZero)
{
    Fragment main = standardMain();
    // Replaces the elements of the Gauges screen with one that has a single light. There is then
    // no interval to divide the range by, and the stored step must be 0.
    main.screens[1].elements = {{"RPM", 8, 1}};
    useMain(main);
    ASSERT_TRUE(build());
    EXPECT_EQ(getDouble(Built::element(built.screenNamed("Gauges"), "RPM"), kVidShiftEnd), 0.0);
}

TEST_F(Px10Screens, NavigationWrapsAroundTheDisplayedScreens)
{
    useMain(standardMain());
    quiet();
    // The empty first position leaves id 1 to the Gauges screen, while Race becomes 2 and Practice
    // 3.
    setup.selectedScreens = {-1, 128, 129};
    ASSERT_TRUE(build());
    ASSERT_EQ(screenIds(built.config()), (std::vector<int>{0, 1, 2, 3}));
    // Returns the screen a key leads to, or -2 when the screen has no binding for that key. As -2
    // is no screen id, a missing key cannot be mistaken for a target.
    const auto target = [&](const char* screen, std::uint8_t key)
    {
        for (BL5_Item binding : children(built.screenNamed(screen), kTidKey))
            if (number(binding, kVidKeyNumber) == key)
                return number(binding, kVidCount);
        return -2;
    };
    // Key 5 goes forward and key 4 back round the ring 1, 2, 3. From 1 back is 3 and from 3
    // forward is 1; screen 0, the system screen, is left out of the ring.
    EXPECT_EQ(target("Gauges", 5), 2);
    EXPECT_EQ(target("Gauges", 4), 3);
    EXPECT_EQ(target("Practice", 5), 1);
    EXPECT_EQ(target("Practice", 4), 2);
    EXPECT_EQ(target("Race", 4), 1);
    EXPECT_EQ(target("system", 5), -2) << "the system screen has no keys";
}

TEST_F(Px10Screens, MinMaxScreensListChannelsWhosePartnerFeedsGauges)
{
    useMain(standardMain());
    ASSERT_TRUE(build());
    BL5_Item page = built.screenNamed("Min / Max");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(text(Built::element(page, "Text0"), kVidText), "max oil temp");
    EXPECT_EQ(text(Built::element(page, "Text1"), kVidText), "min oil temp");
    EXPECT_EQ(text(Built::element(page, "KeyReset"), kVidText), "R");
    BL5_Item toggle = nullptr;
    for (BL5_Item binding : children(page, kTidKey))
        if (number(binding, kVidKeyNumber) == 2)
            toggle = binding;
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(number(toggle, kVidAction), 17);
    EXPECT_EQ(text(BL5_getReference(toggle, 66)), "min max toggle");
    // Each comparison adds 1 or 0, so this counts the elements of kind 10 on the system screen
    // that are linked. One is expected for each of the two listed channels.
    int links = 0;
    for (BL5_Item element : children(built.screenNamed("system"), kTidElement))
        links += number(element, kVidKind) == 10 && BL5_getReference(element, 66) != nullptr;
    EXPECT_EQ(links, 2);

    // The counterpart reads the same fragment file but takes "oil temp (ECU)" off the gauges. The
    // min and max channels still exist; without their partner both the page and the kind 10
    // elements must go.
    LegacySetup unpaired;
    unpaired.loadPx10Fragments();
    unpaired.findChannel(L"oil temp (ECU)")->usedByGauges = false;
    Built made;
    ASSERT_TRUE(unpaired.buildSession(made.session));
    EXPECT_EQ(made.screenNamed("Min / Max"), nullptr);
    for (BL5_Item element : children(made.screenNamed("system"), kTidElement))
        EXPECT_NE(number(element, kVidKind), 10);
}

// Generated ids stop at 127: the next one would be taken for a selectable screen.
TEST_F(Px10Screens, AScreenIdPastTheDisplayedRangeStopsTheBuild)
{
    // The user screen at 120 leaves 121 to 127, seven ids, for generated pages. 300 channels at 24
    // a page need 13, so the eighth page would be numbered 128.
    Fragment main = standardMain();
    main.screens.push_back({"late", 120, {}});
    useMain(withLoggedChannels(main, 300));
    EXPECT_FALSE(build());
    // Compared before save is called, because save builds again and may report the error a second
    // time.
    EXPECT_EQ(errors, std::vector<std::string>{"Too many PX10 screens"});
    // A failed build must stop save before anything reaches the disk, so no partial file is left
    // at the path.
    EXPECT_FALSE(setup.save(ulvo::fromUtf8(sandbox.path("many.px10").c_str())));
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("many.px10")));
}

} // namespace
