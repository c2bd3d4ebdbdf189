// Channel build steps: gear positions, recording rates and CAN log indexes, logging conditions,
// alarm outputs, calibration, the logger schedule and the gauge flags.
#include "px10_fixture.h"

namespace
{

using namespace px10test;
using ryn::LegacySetup;

// Tests write a main fragment with useMain, change settings on setup, call build and then read the
// resulting document through built, logger and schedule. Those readers look only at built, so a
// test that builds again uses a Built of its own and reads that directly.
class Px10Channels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.errorSignal().connect([this](const ulvo::String& e) { errors.push_back(ulvo::toUtf8(e)); });
    }
    // The file has to be in the folder before the library is loaded, as loading is what makes it
    // the setup's base.
    void useMain(const Fragment& main)
    {
        sandbox.write("px10", "main.px10df", main);
        setup.loadPx10Fragments();
    }
    bool build() { return setup.buildSession(built.session); }
    // Looked up anew on each call, so it is meaningful only after build, and only for fragments
    // whose "system" screen has a "LOGGER" element.
    BL5_Item logger() const { return Built::element(built.screenNamed("system"), "LOGGER"); }
    // Joins the element's data bytes into 16-bit words, low byte first: 0x10, 0x05 becomes 0x0510.
    // An odd last byte is ignored, and empty data gives no words.
    std::vector<std::uint16_t> schedule() const
    {
        const std::vector<std::uint8_t> bytes = Brindle5::Item(logger()).dataBytes();
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
        return words;
    }
    // A main fragment whose only logged channel is `name`, with those sources.
    static Fragment single(const std::string& name, std::vector<Input> inputs)
    {
        Fragment main;
        main.screens = {{"system", 0, {{"LOGGER", 30}}}};
        main.inputs = std::move(inputs);
        std::vector<std::string> sources;
        // Reads main.inputs because the parameter has been moved from. The order is kept, so the
        // first input ends up behind reference 1 of the channel.
        for (const Input& input : main.inputs)
            sources.push_back(input.name);
        main.channels = {{name, sources}};
        return main;
    }

    Sandbox sandbox;
    LegacySetup setup;
    Built built;
    std::vector<std::string> errors;
};

// The points form steps that change halfway between neighbouring raw values: 100 and 200 meet at
// 150, so the output is 0 up to 150 and 1 from 151. The second case has position 0 at the highest
// raw value: 500 and 900 meet at 700, and the output returns to 1 at 1100, as far above 900 as 700
// is below it. Entries that are not enabled add no points.
TEST_F(Px10Channels, GearPositionTables)
{
    struct Case
    {
        std::array<std::uint32_t, 9> raw;
        std::array<bool, 9> enabled;
        std::vector<std::pair<int, double>> points;
    };
    const Case cases[] = {
        {{100, 200, 300, 400, 500, 600, 700, 0, 0},
         {true, true, true, true, true, true, true, false, false},
         {{0, 0},
          {150, 0},
          {151, 1},
          {250, 1},
          {251, 2},
          {350, 2},
          {351, 3},
          {450, 3},
          {451, 4},
          {550, 4},
          {551, 5},
          {650, 5},
          {651, 6},
          {65535, 6}}},
        {{900, 500, 0, 0, 0, 0, 0, 0, 0},
         {true, true, false, false, false, false, false, false, false},
         {{0, 1}, {700, 1}, {701, 0}, {1100, 1}, {65535, 1}}},
    };
    for (const Case& c : cases)
    {
        Fragment main = standardMain();
        // The table starts with one point without values, which would read back as (-1, -1), so
        // the exact comparison fails if it is left as it is.
        main.gearFunction = true;
        // Its constructor points RYN_DATA_DIR at a new folder and its destructor unsets the
        // variable. It must therefore exist before fresh loads, and nothing after the loop can
        // count on the fixture's sandbox being the data folder.
        Sandbox own;
        own.write("px10", "main.px10df", main);
        LegacySetup fresh;
        fresh.loadPx10Fragments();
        fresh.gearRaw = c.raw;
        fresh.gearEnabled = c.enabled;
        Built made;
        ASSERT_TRUE(fresh.buildSession(made.session));
        BL5_Item function = findNamed(made.config(), kTidFunction, L"Gear Pos Function");
        std::vector<std::pair<int, double>> points;
        for (BL5_Item point : children(function, kTidPoint))
            points.emplace_back(number(point, kVidPointInput),
                                getDouble(point, kVidPointOutput).value_or(-1));
        EXPECT_EQ(points, c.points);
    }
}

// The source in parentheses links the channels: choosing "gear raw (DASH)" logs "gear pos (DASH)"
// and puts it behind reference 1 of "gear", while both ECU channels stay out.
TEST_F(Px10Channels, TheGearSourceTakesTheGearChannelOfItsSource)
{
    Fragment main = standardMain();
    main.channels.push_back({"gear pos (ECU)", {}});
    main.channels.push_back({"gear pos (DASH)", {}});
    main.channels.push_back({"gear raw (ECU)", {}});
    main.channels.push_back({"gear raw (DASH)", {}});
    main.channels.push_back({"gear", {}});
    useMain(main);
    setup.setGearSource(L"gear raw (DASH)");
    ASSERT_TRUE(build());
    EXPECT_TRUE(setup.findChannel(L"gear pos (DASH)")->logged);
    EXPECT_FALSE(setup.findChannel(L"gear pos (ECU)")->logged);
    EXPECT_FALSE(setup.findChannel(L"gear raw (ECU)")->usedByGauges);
    EXPECT_TRUE(setup.findChannel(L"gear raw (DASH)")->usedByGauges);
    EXPECT_EQ(text(BL5_getReference(built.channel("gear"), 1)), "gear pos (DASH)");
    EXPECT_FALSE(setup.isSelectableChannel(L"gear pos (DASH)"));
    EXPECT_TRUE(setup.isSelectableChannel(L"gear raw (DASH)"));
}

// A smaller rate number is the faster one. "Boost (ECU)" is looked up as "boost" and gets 4, so
// its input at 6 goes to 4 and its input at 3 stays.
TEST_F(Px10Channels, RatesComeFromTheLowerCasedShortNameAndReachTheInputs)
{
    Fragment main = standardMain();
    main.inputs = {{"boost in", 1, -1, 0, 6}, {"fast in", 2, -1, 0, 3}, {"turbo in", 3}, {"bat in", 4}};
    main.channels = {{"Boost (ECU)", {"boost in", "fast in"}},
                     {"turbo temp (ECU)", {"turbo in"}},
                     {"battery (px10)", {"bat in"}},
                     {"lateral g", {}}};
    useMain(main);
    ASSERT_TRUE(build());
    EXPECT_EQ(number(built.channel("Boost (ECU)"), kVidRate), 4);
    EXPECT_EQ(number(built.channel("turbo temp (ECU)"), kVidRate), 5);
    EXPECT_EQ(number(built.channel("battery (px10)"), kVidRate), 5)
        << "the logged default replaces the fixed 6";
    EXPECT_EQ(number(built.channel("lateral g"), kVidRate), 5) << "fixed, though not logged";
    BL5_Item config = built.config();
    EXPECT_EQ(number(findNamed(config, kTidInput, L"boost in"), kVidRate), 4) << "a slower input is raised";
    EXPECT_EQ(number(findNamed(config, kTidInput, L"fast in"), kVidRate), 3) << "a faster one keeps its rate";
    EXPECT_EQ(number(findNamed(config, kTidInput, L"turbo in"), kVidRate), 5);
}

// Two rounds with the same setup must give the same result: indexes start again at 0 instead of
// going on to 2, and there are two LOG elements, not four. The serial input comes last among the
// sources, yet the channel takes index 1 from the CAN input before it.
TEST_F(Px10Channels, CanInputsGetLogIndexesAndLogElementsAnewEachBuild)
{
    Fragment main =
        single("speeds (CAN)", {{"front msg", -1, 0x100}, {"rear msg", -1, 0x101}, {"serial", 9}});
    useMain(main);
    for (int round = 0; round < 2; ++round)
    {
        Built made;
        ASSERT_TRUE(setup.buildSession(made.session));
        BL5_Item config = made.config();
        EXPECT_EQ(number(findNamed(config, kTidInput, L"front msg"), kVidLogIndex), 0);
        EXPECT_EQ(number(findNamed(config, kTidInput, L"rear msg"), kVidLogIndex), 1);
        EXPECT_EQ(number(made.channel("speeds (CAN)"), kVidLogIndex), 1) << "the last CAN input's index";
        int logs = 0;
        // Each comparison adds 1 or 0, so this counts elements that have both the name and the
        // kind.
        for (BL5_Item element : children(made.screenNamed("system"), kTidElement))
            logs += text(element) == "LOG" && number(element, kVidKind) == 10;
        EXPECT_EQ(logs, 2);
    }
}

// Seven inputs at rate 5 spread over five slots as 2, 2, 1, 1, 1, and the pattern repeats once to
// fill ten slots.
TEST_F(Px10Channels, ScheduleSlotsOfListFive)
{
    std::vector<Input> inputs;
    for (int i = 0; i < 7; ++i)
        inputs.push_back({"in" + std::to_string(i), 0x10 + i});
    useMain(single("turbo temp (ECU)", inputs));
    ASSERT_TRUE(build());
    const std::vector<std::uint16_t> words = schedule();
    std::vector<std::vector<int>> slots(1);
    // Stops before the last word, the 0xFFFF that ends the schedule and is checked separately. The
    // word 0x00FF closes a slot; any other is 0x0500 plus the serial id, so 0x0512 becomes input
    // 2.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
    {
        if (words[i] == 0x00FF)
            slots.emplace_back();
        else
            slots.back().push_back(words[i] - 0x0510);
    }
    // The last 0x00FF opened one more slot that nothing follows, so it is removed.
    slots.pop_back();
    EXPECT_EQ(words.back(), 0xFFFF);
    const std::vector<std::vector<int>> expected{{0, 1}, {2, 3}, {4}, {5}, {6},
                                                 {0, 1}, {2, 3}, {4}, {5}, {6}};
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(number(logger(), kVidKind), 30);
    EXPECT_TRUE(errors.empty());
}

// With four inputs at rate 4 the first slot takes three, and the second takes the fourth.
TEST_F(Px10Channels, ListFourFillsEvenSlotsFirstAndEmptyListsEndEverySlot)
{
    std::vector<Input> inputs;
    for (int i = 0; i < 4; ++i)
        inputs.push_back({"in" + std::to_string(i), i});
    useMain(single("rpm (ECU)", inputs));
    ASSERT_TRUE(build());
    std::vector<std::uint16_t> words = schedule();
    const std::vector<std::uint16_t> fours{0x0500, 0x0501, 0x0502, 0x00FF, 0x0503, 0x00FF};
    // Compares only the first six words, which are the first two slots with their end marks; what
    // follows is left unchecked.
    EXPECT_TRUE(std::equal(fours.begin(), fours.end(), words.begin()));

    LegacySetup quiet;
    quiet.loadPx10Fragments();
    // The fragment's one channel is turned off after loading, because the channel list comes from
    // the loaded fragment.
    quiet.channels().front().logged = false;
    Built made;
    ASSERT_TRUE(quiet.buildSession(made.session));
    const std::vector<std::uint8_t> bytes =
        Brindle5::Item(Built::element(made.screenNamed("system"), "LOGGER")).dataBytes();
    std::vector<std::uint8_t> empty;
    // Ten slots with nothing in them still write their end marks, low byte first, before the final
    // 0xFFFF: 22 bytes in all.
    for (int i = 0; i < 10; ++i)
        empty.insert(empty.end(), {0xFF, 0x00});
    empty.insert(empty.end(), {0xFF, 0xFF});
    EXPECT_EQ(bytes, empty);
}

// Goes through the three logging modes on one setup, each built into a new document so that
// references of an earlier mode cannot be mistaken for the current one. Without a condition the
// logger carries a flag; a single condition replaces the flag with reference 1, and separate
// conditions use references 2 and 3.
TEST_F(Px10Channels, LoggingConditions)
{
    Fragment main = standardMain();
    useMain(main);
    ASSERT_TRUE(build());
    EXPECT_EQ(number(logger(), kVidFlag), 1);

    setup.loggingMode = 1;
    // Written in lower case although the channel is "RPM (ECU)": conditions are matched without
    // regard to case.
    setup.singleCondition = L"rpm (ecu)";
    Built one;
    ASSERT_TRUE(setup.buildSession(one.session));
    BL5_Item single = Built::element(one.screenNamed("system"), "LOGGER");
    EXPECT_FALSE(hasValue(single, kVidFlag));
    EXPECT_EQ(text(BL5_getReference(single, 1)), "RPM (ECU)");

    setup.loggingMode = 2;
    setup.startCondition = L"RPM (ECU)";
    setup.stopCondition = L"oil temp (ECU)";
    Built two;
    ASSERT_TRUE(setup.buildSession(two.session));
    BL5_Item separate = Built::element(two.screenNamed("system"), "LOGGER");
    EXPECT_EQ(text(BL5_getReference(separate, 2)), "RPM (ECU)");
    // The stop condition is not referenced directly. The logger leads to an output item made by
    // the build, which has the chosen channel behind reference 1 and an alarm of its own behind
    // reference 65.
    BL5_Item stop = BL5_getReference(separate, 3);
    EXPECT_EQ(text(stop), "_LOG_STOP_OUTPUT");
    EXPECT_EQ(text(BL5_getReference(stop, 1)), "oil temp (ECU)");
    BL5_Item alarm = BL5_getReference(stop, 65);
    EXPECT_EQ(text(alarm), "_LOG_STOP_ALARM");
    EXPECT_EQ(number(BL5_getItem(alarm, kTidAlarmCondition, 0), kVidComparison), 3);
}

TEST_F(Px10Channels, AlarmOutputsWatchTheirGaugeChannel)
{
    Fragment main = standardMain();
    // The trailing space in the first name belongs to it and must be repeated in each lookup.
    // "unlisted" has no channel of that name, and the build must still succeed.
    main.alarms = {{"Water Temp Alarm ", 95}, {"alarm", 1}, {"oil prs alarm", 2}, {"unlisted", 3}};
    // The alarm outputs are no channel choices of their own.
    main.channels = {{"Water Temp (ECU)", {}},
                     {"Water Temp Alarm ", {}, -1, false},
                     {"alarm (DASH)", {}},
                     {"alarm", {}, -1, false},
                     {"oil prs (ECU)", {}},
                     {"rpm (ECU)", {}},
                     {"oil prs alarm", {}, -1, false}};
    useMain(main);
    // Replaces the 95 declared in the fragment; the build has to write 101 into the alarm's
    // condition.
    setup.setAlarmThreshold(L"Water Temp Alarm ", 101);
    ASSERT_TRUE(build());
    EXPECT_EQ(text(BL5_getReference(built.channel("Water Temp Alarm "), 1)), "Water Temp (ECU)");
    // A name that is just "alarm" leaves nothing once that word is taken off, so it is matched
    // with the channel whose short name is "alarm".
    EXPECT_EQ(text(BL5_getReference(built.channel("alarm"), 1)), "alarm (DASH)");
    EXPECT_EQ(text(BL5_getReference(built.channel("oil prs alarm"), 1)), "oil prs (ECU)");
    // The oil pressure alarm also gets the rpm channel, as its second reference.
    EXPECT_EQ(text(BL5_getReference(built.channel("oil prs alarm"), 2)), "rpm (ECU)");
    BL5_Item water = findNamed(built.config(), kTidAlarm, L"Water Temp Alarm ");
    EXPECT_EQ(getDouble(BL5_getItem(water, kTidAlarmCondition, 0), kVidThreshold), 101);
}

TEST_F(Px10Channels, SensorCalibration)
{
    Fragment main = standardMain();
    main.sensors = {"Throttle Scalar (PX10)", "Steer Angle Scalar (PX10)", "RPM Scalar (PX10)",
                    "Front WSpd Scalar (PX10)", "Rear WSpd Scalar (PX10)"};
    useMain(main);
    // Full lock values of 4000 and 1000 give steering gains of opposite sign, and the offset
    // changes sign with the gain: 0.05 with -100, then -0.1 with 100.
    for (std::uint32_t fullLock : {4000u, 1000u})
    {
        setup.throttleMin = 200;
        setup.throttleMax = 3200;
        setup.steerFullLock = fullLock;
        setup.rpmPulses = 4;
        // Zero pulses cannot be divided by, so the sensor must come out without a gain rather than
        // with an infinite one.
        setup.frontPulses = 0;
        setup.rearPulses = 10;
        setup.rearCircumference = 2;
        Built made;
        ASSERT_TRUE(setup.buildSession(made.session));
        const auto sensor = [&](const wchar_t* name) { return findNamed(made.config(), kTidSensor, name); };
        EXPECT_DOUBLE_EQ(*getDouble(sensor(L"Steer Angle Scalar (PX10)"), kVidGain),
                         fullLock == 4000 ? 0.05 : -0.1);
        EXPECT_EQ(getDouble(sensor(L"Steer Angle Scalar (PX10)"), kVidOffset), fullLock == 4000 ? -100 : 100);
        // The throttle range is 3200 - 200 = 3000 raw steps for 100 percent. The offset is the
        // minimum on that scale, 200 * 100 / 3000, or about 6.67.
        EXPECT_DOUBLE_EQ(*getDouble(sensor(L"Throttle Scalar (PX10)"), kVidGain), 100.0 / 3000);
        EXPECT_DOUBLE_EQ(*getDouble(sensor(L"Throttle Scalar (PX10)"), kVidOffset), 200 * 100.0 / 3000);
        // Four pulses give 60 / 4 = 15. The value is compared as an optional, so a missing gain
        // fails the check instead of being dereferenced.
        EXPECT_EQ(getDouble(sensor(L"RPM Scalar (PX10)"), kVidGain), 15);
        EXPECT_FALSE(getDouble(sensor(L"Front WSpd Scalar (PX10)"), kVidGain).has_value()) << "no pulses";
        EXPECT_DOUBLE_EQ(*getDouble(sensor(L"Rear WSpd Scalar (PX10)"), kVidGain), 0.72);
    }
}

TEST_F(Px10Channels, GaugeFlagsOnChannelItems)
{
    Fragment main = standardMain();
    main.channels.push_back({"gear pos (ECU)", {}});
    main.channels.push_back({"gear pos raw (ECU)", {}});
    useMain(main);
    ASSERT_TRUE(build());
    EXPECT_EQ(number(built.channel("RPM (ECU)"), kVidGauge), 1);
    EXPECT_EQ(number(built.channel("min oil temp (ECU)"), kVidGauge), 0);
    EXPECT_EQ(number(built.channel("oil temp alarm"), kVidGauge), 0);
    EXPECT_EQ(number(built.channel("gear pos (ECU)"), kVidGauge), 0) << "gear gauges are off";
    EXPECT_EQ(number(built.channel("gear pos raw (ECU)"), kVidGauge), 0);
    // The same setup builds again with only this setting changed, so the flag going from 0 to 1 on
    // "gear pos (ECU)" is due to it alone.
    setup.showGearGauges = true;
    Built made;
    ASSERT_TRUE(setup.buildSession(made.session));
    EXPECT_EQ(number(made.channel("gear pos (ECU)"), kVidGauge), 1);
}

} // namespace
