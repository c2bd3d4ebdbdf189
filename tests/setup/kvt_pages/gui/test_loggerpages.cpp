// The logger option and notes pages on a shown setup editor, and the number fields, CAN speed
// lists and new sensor names they share.
#include "kvt_pages_fixture.h"

#include "kvt_lightspage.h"
#include "kvt_logconditionspage.h"
#include "kvt_loggercommspage.h"
#include "kvt_loggerfields.h"
#include "kvt_loggerpages.h"
#include "kvt_loggerrk99page.h"
#include "kvt_notespage.h"
#include "kvt_optionsrk3page.h"

#include "setup_sourceselector.h"

#include "menu_walk.h"
#include "pointer_clicks.h"
#include "shown_combo_list.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_canidedit.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"

namespace
{

using namespace ryn;
using namespace ryn::testing;
using LoggerPages = KvtPageTest;

// The whole text must be digits: a sign, a comma or a leading space gives no value, which the
// clamped form turns into 0. Numbers too long for 64 bits saturate at UINT64_MAX and do not wrap
// round, so the clamped form still ends at 65535 for them.
TEST(LoggerFields, DecimalTextsAreReadWithoutLocaleAndSixteenBitFieldsStopAt65535)
{
    struct Case
    {
        const wchar_t* text;
        std::optional<std::uint64_t> digits;
        std::uint16_t clamped;
    };
    for (const Case& c :
         {Case{L"250", 250, 250}, Case{L"", std::nullopt, 0}, Case{L"65535", 65535, 65535},
          Case{L"65536", 65536, 65535}, Case{L"99999999999", 99999999999ull, 65535},
          Case{L"123456789012345678901234567890", UINT64_MAX, 65535}, Case{L"1,5", std::nullopt, 0},
          Case{L"-3", std::nullopt, 0}, Case{L" 7", std::nullopt, 0}})
    {
        EXPECT_EQ(parseDecimalDigits(c.text), c.digits) << ulvo::String(c.text).utf8_string();
        EXPECT_EQ(clampedDecimal16(c.text), c.clamped) << ulvo::String(c.text).utf8_string();
    }
}

// A lookup that finds no preset returns the user entry, whose own code is 0. The result for 0x1234
// therefore no longer carries 0x1234, and a caller that needs the timing has to keep it itself.
TEST(LoggerFields, TimingCodesMatchTheirPresetElseTheUserEntry)
{
    EXPECT_STREQ(canBusSpeedFor(0x4543).name, L"1 MHz");
    EXPECT_STREQ(canBusSpeedFor(0x8004).name, L"125 kHz");
    EXPECT_STREQ(canBusSpeedFor(0x1234).name, L"User (Advanced)");
    EXPECT_EQ(canBusSpeedFor(0x1234).code, 0);
    // The size is asserted first because the next check reads index 1.
    ASSERT_EQ(rk99LegacyCanSpeeds().size(), 2u);
    EXPECT_EQ(rk99LegacyCanSpeeds()[1].code, kRk99Code160k);
    EXPECT_EQ(rk99CanSpeeds().back().code, 0);
}

// The new name takes the highest number found plus one and does not fill gaps: 2 and 7 give 8.
// Prefixed hexadecimal counts too, so 0x10 is 16 and gives 17. The prefix must match with its case
// and its trailing space, and negative or non-numeric endings are passed over, which leaves 1 when
// nothing counts.
TEST(LoggerFields, NewSensorNamesCountOnlyNumbersAfterThePrefix)
{
    struct Case
    {
        std::vector<ulvo::String> names;
        const char* expected;
    };
    for (const Case& c :
         {Case{{}, "Scalar 1"}, Case{{L"Scalar 2", L"Scalar 7"}, "Scalar 8"},
          Case{{L"Scalar 3", L"Scalar x", L"Scalar -5", L"Bitmask 9"}, "Scalar 4"},
          Case{{L"Scalar 0x10"}, "Scalar 17"}, Case{{L"scalar 40", L"Scalar5", L"Scalar "}, "Scalar 1"}})
        EXPECT_EQ(newSensorName(L"Scalar ", c.names).utf8_string(), c.expected);
}

TEST_F(LoggerPages, Rk3OptionsShowTheBlockAndStoreEachChange)
{
    // The this-> is needed: the variable declared here is also called page, and its name already
    // hides the fixture's member function inside its own initializer.
    auto& page = this->page<SetupOptionsRK3Page>(30,
                                                 [](LoggerSetupKvt& setup)
                                                 {
                                                     LoggerOptions options = setup.optionBlock();
                                                     options.beaconMaskTime = 250;
                                                     setup.setLoggerOptions(options);
                                                 });
    SetupEditor& editor = *page.editor();
    EXPECT_EQ(page.maskTime()->text(), L"250");
    EXPECT_FALSE(editor.isModified()) << "a refresh marks nothing";

    // Setting a check box from code sends no event in wxWidgets, so the test calls the change
    // handler itself.
    page.gpsCanBeacon()->SetValue(true);
    page.onChanged();
    const LoggerOptions& stored = editor.kvtSetup()->optionBlock();
    EXPECT_EQ(stored.useGpsCanBeacon, 1);
    // The neighbouring options are checked as well, since the handler stores the page's controls
    // together and could easily mix up two boxes.
    EXPECT_EQ(stored.useAimBeacon, 0);
    EXPECT_EQ(stored.beaconMaskTime, 250);
    EXPECT_TRUE(editor.isModified());

    page.maskTime()->clearText();
    page.onChanged();
    EXPECT_EQ(editor.kvtSetup()->optionBlock().beaconMaskTime, 0) << "an empty edit stores 0";
    // The field holds 16 bits: 70000 stops at 65535 and does not wrap to 4464, and 1200 then shows
    // that an ordinary value still gets through.
    for (const auto& [typed, expected] : {std::pair{L"70000", 65535}, std::pair{L"1200", 1200}})
    {
        page.maskTime()->setText(typed);
        page.onChanged();
        EXPECT_EQ(editor.kvtSetup()->optionBlock().beaconMaskTime, expected)
            << ulvo::String(typed).utf8_string();
    }
    settle();
    saveShot(&page, "rk3options.png");
}

// Looks at the page's direct children, in the order the window keeps them, and picks out the
// dividers. A heading placed inside a nested panel would not be found.
std::vector<std::string> headings(wxWindow& page)
{
    std::vector<std::string> out;
    for (wxWindow* child : page.GetChildren())
        if (auto* divider = dynamic_cast<ulvo::gui::wx::LabelDivider*>(child))
            out.push_back(divider->GetLabel().utf8_string());
    return out;
}

std::vector<std::string> items(ulvo::gui::wx::ComboBox& box)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        out.push_back(box.itemText(static_cast<int>(i)).utf8_string());
    return out;
}

// Type 25 has one CAN port, types 28, 30 and 31 have two, and the bridge controls and longer lists
// come with 30 and 31. A control that a type lacks is a null pointer, so code that works on a port
// has to test for it first.
TEST_F(LoggerPages, CommsControlsFollowTheLoggerType)
{
    struct Case
    {
        std::uint16_t type;
        std::vector<std::string> groups;
        bool bridge;
        const char* lastBaud;
        const char* lastProtocol;
    };
    for (const Case& c : {Case{25, {"Serial", "CAN"}, false, "115200", "Zytek"},
                          Case{28, {"Serial", "CAN1", "CAN2"}, false, "115200", "Zytek"},
                          Case{30, {"Serial", "CAN1", "CAN2"}, true, "230400", "INS LNAV"},
                          Case{31, {"Serial", "CAN1", "CAN2"}, true, "230400", "INS LNAV"}})
    {
        auto& comms = page<SetupLoggerCommsPage>(c.type);
        EXPECT_EQ(headings(comms), c.groups) << c.type;
        EXPECT_EQ(comms.port(0).bridgeMode != nullptr, c.bridge) << c.type;
        EXPECT_EQ(comms.port(1).bridgeMode != nullptr, c.bridge) << c.type;
        EXPECT_EQ(comms.outputInternalChannels() != nullptr, c.bridge) << c.type;
        // Three groups mean Serial plus two CAN ports. Port 1 can be asked for on a type with one
        // CAN port as well; its controls are then null.
        EXPECT_EQ(comms.port(1).speed != nullptr, c.groups.size() == 3) << c.type;
        EXPECT_EQ(items(*comms.baud()).back(), c.lastBaud) << c.type;
        EXPECT_EQ(items(*comms.protocol()).back(), c.lastProtocol) << c.type;
        if (c.type == 30)
        {
            settle();
            saveShot(&comms, "comms_rk3.png");
        }
    }
}

// Protocol 10 replaces the serial inputs with 100 entries and shows "N/A" in place of the length.
// Going back to protocol 1 brings 28 inputs and the old length, which works because the stored
// length is left untouched in between.
TEST_F(LoggerPages, InsLnavRebuildsTheSerialInputsAndShowsNoStreamLength)
{
    auto& comms = page<SetupLoggerCommsPage>(30);
    LoggerSetupKvt& setup = *comms.kvtSetup();
    // Answers the question that onProtocolChanged asks, which would otherwise wait for a user.
    ScriptedAnswers answers({wxID_YES});
    comms.protocol()->selectValue(10);
    comms.onProtocolChanged();
    EXPECT_EQ(answers.titles.size(), 1u);
    EXPECT_EQ(setup.optionBlock().serialProtocol, 10);
    EXPECT_EQ(setup.serialInputs().count(), 100);
    EXPECT_EQ(comms.streamLength()->text(), L"N/A");
    EXPECT_FALSE(comms.streamLength()->IsEnabled());
    const std::uint8_t lengthBefore = setup.optionBlock().streamLength;
    comms.applyToSetup();
    EXPECT_EQ(setup.optionBlock().streamLength, lengthBefore) << "\"N/A\" is not a length";

    comms.protocol()->selectValue(1);
    comms.onProtocolChanged();
    EXPECT_EQ(setup.serialInputs().count(), 28);
    EXPECT_TRUE(comms.streamLength()->IsEnabled());
    EXPECT_EQ(comms.streamLength()->text(), ulvo::String::number(static_cast<unsigned int>(lengthBefore)));
}

// Choosing protocol 8 at 9600 baud asks two questions: whether to change the protocol, then
// whether to take its defaults of 19200 baud and length 25. Once those are stored, leaving and
// returning costs one question each way, so the count goes from 2 to 4.
TEST_F(LoggerPages, ZytekAtTheWrongSpeedAsksForItsDefaultsOnce)
{
    auto& comms = page<SetupLoggerCommsPage>(28);
    LoggerSetupKvt& setup = *comms.kvtSetup();
    // The second question depends on starting at another speed than 19200, so the test stops here
    // if a new setup ever starts differently.
    ASSERT_EQ(setup.optionBlock().serialBaud, 9600u);
    ScriptedAnswers answers({wxID_YES});
    comms.protocol()->selectValue(8);
    comms.onProtocolChanged();
    ASSERT_EQ(answers.messages.size(), 2u) << "the protocol question, then the defaults";
    EXPECT_EQ(setup.optionBlock().serialProtocol, 8);
    EXPECT_EQ(setup.optionBlock().serialBaud, 19200u);
    EXPECT_EQ(setup.optionBlock().streamLength, 25);

    comms.protocol()->selectValue(0);
    comms.onProtocolChanged();
    comms.protocol()->selectValue(8);
    comms.onProtocolChanged();
    EXPECT_EQ(answers.messages.size(), 4u) << "19200 and 25 need no second question";
}

// After a No the combo box has to be put back as well as the setup left alone; otherwise the next
// applyToSetup could store the protocol that was refused.
TEST_F(LoggerPages, NoToTheProtocolQuestionChangesNothing)
{
    auto& comms = page<SetupLoggerCommsPage>(30);
    LoggerSetupKvt& setup = *comms.kvtSetup();
    const std::uint8_t before = setup.optionBlock().serialProtocol;
    ScriptedAnswers answers({wxID_NO});
    comms.protocol()->selectValue(10);
    comms.onProtocolChanged();
    EXPECT_EQ(setup.optionBlock().serialProtocol, before);
    EXPECT_EQ(comms.protocol()->value(), before);
    EXPECT_EQ(setup.serialInputs().count(), 28);
}

// The two stored bytes are joined high byte first, so 0x45 and 0x43 are looked up as 0x4543. A
// match shows the preset and locks the manual field, which still displays the code; no match opens
// the field for editing.
TEST_F(LoggerPages, CanTimingsShowTheirPresetOrTheUserEntry)
{
    struct Case
    {
        std::uint8_t high, low;
        const char* preset;
        const char* manual;
        bool enabled;
    };
    for (const Case& c :
         {Case{0x45, 0x43, "1 MHz", "0x4543", false}, Case{0x80, 0x04, "125 kHz", "0x8004", false},
          Case{0x12, 0x34, "User (Advanced)", "0x1234", true}})
    {
        auto& comms = page<SetupLoggerCommsPage>(30,
                                                 [&c](LoggerSetupKvt& setup)
                                                 {
                                                     LoggerOptions options = setup.optionBlock();
                                                     // On this type the code lies in the first two
                                                     // members and the word stays 0. The RK99 pages use
                                                     // the same structure differently, with the code in
                                                     // the word and a flag in the first byte.
                                                     options.can1Timing = {c.high, c.low, 0};
                                                     setup.setLoggerOptions(options);
                                                 });
        const auto& port = comms.port(0);
        EXPECT_EQ(port.speed->GetValue().utf8_string(), c.preset);
        EXPECT_EQ(port.manualSpeed->text().utf8_string(), c.manual);
        EXPECT_EQ(port.manualSpeed->IsEnabled(), c.enabled);
    }
}

// Manual codes are hexadecimal with or without 0x and are cut to 16 bits, so 0x12345 is stored as
// 0x23 and 0x45.
TEST_F(LoggerPages, ManualSpeedsAreStoredAsTwoTimingBytesAndUnreadableTextsKeepTheOld)
{
    auto& comms = page<SetupLoggerCommsPage>(30);
    LoggerSetupKvt& setup = *comms.kvtSetup();
    const auto& port = comms.port(1);
    // Value 0 is the user entry. It has to be selected for the manual field to count, since with a
    // preset the field merely shows the preset's code.
    port.speed->selectValue(0);
    struct Case
    {
        const wchar_t* typed;
        std::uint8_t first, second;
    };
    // The order matters: "zz" cannot be read, so the last case expects the bytes that the case
    // before it stored.
    for (const Case& c : {Case{L"0x1C00", 0x1C, 0x00}, Case{L"2B4E", 0x2B, 0x4E},
                          Case{L"0x12345", 0x23, 0x45}, Case{L"zz", 0x23, 0x45}})
    {
        port.manualSpeed->SetValue(c.typed);
        comms.applyToSetup();
        const vmf::CanTiming timing = setup.optionBlock().can2Timing;
        EXPECT_EQ(timing.first, c.first) << ulvo::String(c.typed).utf8_string();
        EXPECT_EQ(timing.second, c.second) << ulvo::String(c.typed).utf8_string();
        EXPECT_EQ(timing.word, 0);
    }
    // Back to a preset: its code overrides what was typed, appears in the manual field and locks
    // it again.
    port.speed->selectValue(0x454F);
    comms.applyToSetup();
    EXPECT_EQ(setup.canBusCode(1), 0x454F);
    EXPECT_EQ(port.manualSpeed->text(), L"0x454F");
    EXPECT_FALSE(port.manualSpeed->IsEnabled());
}

// The page writes back the complete option block, so it has to start from the stored one and
// replace its own fields. A mask time set beforehand shows whether the rest comes through.
TEST_F(LoggerPages, StreamLengthBridgeAndSwapOptionsAreStoredWhole)
{
    auto& comms = page<SetupLoggerCommsPage>(30,
                                             [](LoggerSetupKvt& setup)
                                             {
                                                 LoggerOptions options = setup.optionBlock();
                                                 options.beaconMaskTime = 321;
                                                 setup.setLoggerOptions(options);
                                             });
    LoggerSetupKvt& setup = *comms.kvtSetup();
    comms.streamLength()->SetValue(L"42");
    comms.port(1).swapBytes->SetValue(true);
    comms.port(1).bridgeMode->selectValue(2);
    comms.outputInternalChannels()->SetValue(true);
    comms.applyToSetup();
    const LoggerOptions& stored = setup.optionBlock();
    EXPECT_EQ(stored.streamLength, 42);
    EXPECT_EQ(stored.can2SwapBytes, 1);
    EXPECT_EQ(stored.can1SwapBytes, 0);
    EXPECT_EQ(stored.can2BridgeMode, 2u);
    EXPECT_EQ(stored.outputInternalChannels, 1);
    EXPECT_EQ(stored.beaconMaskTime, 321) << "fields of other pages are carried over";
    EXPECT_TRUE(comms.editor()->isModified());

    // Empty text here keeps the old length of 42, unlike the mask time on the RK3 options page,
    // where empty stores 0.
    comms.streamLength()->SetValue(L"");
    comms.applyToSetup();
    EXPECT_EQ(setup.optionBlock().streamLength, 42) << "an empty length is not stored";
}

TEST_F(LoggerPages, DecimalIdsFollowTheBoxAndKeepTheStoredId)
{
    // The format is a setting shared by the whole process, so the test sets its starting point
    // itself and puts hexadecimal back at the end for the tests that run after it.
    UserSettings::instance().setHexCanIds(true);
    auto& comms = page<SetupLoggerCommsPage>(30,
                                             [](LoggerSetupKvt& setup)
                                             {
                                                 LoggerOptions options = setup.optionBlock();
                                                 options.statusOutputId = 0x100;
                                                 setup.setLoggerOptions(options);
                                             });
    EXPECT_FALSE(comms.decimalIds()->GetValue());
    comms.decimalIds()->SetValue(true);
    // The toggle changes how the ID is written, not the ID: 0x100 turns into the text 256 while
    // the stored value stays 0x100. Bit 0x02 of the format flags records the choice.
    comms.onDecimalIdsToggled();
    std::uint8_t flags = 0;
    UserSettings::instance().getCanIdFormat(flags);
    EXPECT_EQ(flags & 0x02, 0x02);
    EXPECT_EQ(comms.statusOutputId()->text()->text(), L"256");
    EXPECT_EQ(comms.kvtSetup()->optionBlock().statusOutputId, 0x100u);
    UserSettings::instance().setHexCanIds(true);
}

// Gives the tests a page over a start pair with known contents. The start() helper reads the setup
// and not the controls, so a check made through it sees what was really stored.
class ConditionsPageTest : public KvtPageTest
{
protected:
    // Start conditions on the first output, NOR-joined, with a limit of 12.5 and comparator 5.
    SetupLogConditionsPage& conditionsPage()
    {
        return page<SetupLogConditionsPage>(30,
                                            [](LoggerSetupKvt& setup)
                                            {
                                                LoggerOptions options = setup.optionBlock();
                                                LoggerConditionPair& start = options.startConditions;
                                                start.used = 1;
                                                start.first.channel = setup.outputs().element(0);
                                                // Comparator 5 shows as "<=" on the button. It lies
                                                // outside the three that clicking steps through,
                                                // which the comparator test makes use of.
                                                start.first.comparator = 5;
                                                start.first.value = 12.5;
                                                start.logic = 3;
                                                start.second.value = 7;
                                                setup.setLoggerOptions(options);
                                            });
    }
    static const LoggerConditionPair& start(SetupLogConditionsPage& page)
    {
        return page.kvtSetup()->optionBlock().startConditions;
    }
};

// Always logging clears just the used flag of the pair and locks its controls. The channel and the
// limit stay in the setup, so unticking the box brings the same conditions back.
TEST_F(ConditionsPageTest, AlwaysLogDisablesTheStartPairAndKeepsItsConditions)
{
    SetupLogConditionsPage& page = conditionsPage();
    EXPECT_FALSE(page.alwaysLog()->GetValue());
    EXPECT_TRUE(page.startPair().first().valueEdit()->IsEnabled());
    EXPECT_EQ(page.startPair().first().valueEdit()->text(), L"12.5");
    EXPECT_FALSE(page.editor()->isModified());

    page.alwaysLog()->SetValue(true);
    page.onChanged();
    EXPECT_EQ(start(page).used, 0);
    EXPECT_EQ(start(page).first.value, 12.5);
    EXPECT_EQ(start(page).first.channel, page.kvtSetup()->outputs().element(0));
    EXPECT_FALSE(page.startPair().first().valueEdit()->IsEnabled());
    EXPECT_FALSE(page.startPair().logicBox()->IsEnabled());
    EXPECT_TRUE(page.editor()->isModified());

    page.alwaysLog()->SetValue(false);
    page.onChanged();
    EXPECT_EQ(start(page).used, 1);
    EXPECT_TRUE(page.startPair().first().valueEdit()->IsEnabled());
    settle();
    saveShot(&page, "conditions.png");
}

// The second condition takes part only when an operator joins the two. Operator 0 therefore locks
// the second row, but its value of 7 is kept for when an operator is picked again.
TEST_F(ConditionsPageTest, AStoredNorStaysUntilAnotherOperatorIsPicked)
{
    SetupLogConditionsPage& page = conditionsPage();
    ulvo::gui::wx::DataBoundComboBox<std::uint8_t>& logic = *page.startPair().logicBox();
    EXPECT_EQ(logic.GetValue(), L"NOR");
    EXPECT_TRUE(page.startPair().second().valueEdit()->IsEnabled());
    page.loopLog()->SetValue(true);
    page.onChanged();
    EXPECT_EQ(start(page).logic, 3) << "an unrelated edit keeps NOR";
    EXPECT_EQ(page.kvtSetup()->optionBlock().loopLog, 1);

    logic.selectValue(0);
    page.startPair().onLogicChanged();
    EXPECT_EQ(start(page).logic, 0);
    EXPECT_FALSE(page.startPair().second().valueEdit()->IsEnabled());
    EXPECT_EQ(start(page).second.value, 7) << "the disabled row is still stored";
    logic.selectValue(1);
    page.startPair().onLogicChanged();
    EXPECT_TRUE(page.startPair().second().valueEdit()->IsEnabled());
}

// The stored "<=" is shown as it is, but the first click leaves it for none. From there the clicks
// go to less, greater and back to none, so clicking cannot bring "<=" back.
TEST_F(ConditionsPageTest, ComparatorClicksStepThroughNoneLessAndGreater)
{
    SetupLogConditionsPage& page = conditionsPage();
    LoggerConditionEditor& first = page.startPair().first();
    EXPECT_EQ(first.comparatorButton()->GetLabel(), L"<=");
    EXPECT_EQ(first.comparatorButton()->GetToolTipText(), L"Less Than or Equal To");
    for (const auto& [code, symbol, tip] :
         {std::tuple{0, L"", L"None"}, std::tuple{1, L"<", L"Less Than"},
          std::tuple{2, L">", L"Greater Than"}, std::tuple{0, L"", L"None"}})
    {
        first.onComparatorClicked();
        EXPECT_EQ(start(page).first.comparator, code);
        EXPECT_EQ(first.comparatorButton()->GetLabel(), symbol);
        EXPECT_EQ(first.comparatorButton()->GetToolTipText(), tip);
    }
}

// The handler runs while a number is still being typed. A lone "-" or "1e" is not a number yet,
// and storing 0 for it would lose the old limit of -3.25; an emptied field does mean 0.
TEST_F(ConditionsPageTest, UnreadableLimitsKeepTheStoredValueAndEmptyOnesStoreZero)
{
    SetupLogConditionsPage& page = conditionsPage();
    ulvo::gui::wx::TextEdit& value = *page.startPair().first().valueEdit();
    // Half-typed numbers reach the page at every keystroke.
    for (const auto& [typed, stored] :
         {std::pair{L"-3.25", -3.25}, std::pair{L"-", -3.25}, std::pair{L"1e", -3.25}, std::pair{L"", 0.0}})
    {
        // ChangeValue sets the text without sending an event, so the handler runs once, by the
        // explicit call below.
        value.ChangeValue(typed);
        // Makes sure the field accepted the half-typed text. If it were filtered, the check on the
        // stored value would pass without testing anything.
        ASSERT_EQ(value.text(), typed);
        page.onChanged();
        EXPECT_EQ(start(page).first.value, stored) << ulvo::String(typed).utf8_string();
    }
}

// Builds the RK99 page by hand on an editor for type 3, with a chosen legacy flag and code for the
// first CAN port. The options go into the setup before the page is made, so its first refresh
// already shows them.
class Rk99PageTest : public KvtPageTest
{
protected:
    // As tall as the editor shows it: squeezed smaller, GTK warns about its check boxes.
    SetupLoggerRK99Page& rk99Page(bool legacy, std::uint16_t code = 0x4014)
    {
        SetupEditor& editor = shown(kvtSetup(3));
        LoggerOptions options = editor.kvtSetup()->optionBlock();
        options.legacyMode = legacy ? 1 : 0;
        // The code goes into the word and the flag byte starts at 0, so a flag of 1 seen later was
        // set by the page.
        options.can1Timing = {0, 0, code};
        editor.kvtSetup()->setLoggerOptions(options);
        // Not deleted here: the page is a child window of the editor, and wxWidgets destroys
        // children with their parent.
        auto* made = new SetupLoggerRK99Page(&editor);
        made->SetSize(wxSize(900, 760));
        made->Show();
        made->updateFromSetup();
        made->Layout();
        settle();
        return *made;
    }
};

// In legacy mode the speed is stored twice, as the code in the word and as a flag in the first
// byte that is 1 for 160 kHz and 0 for 1 MHz. Going to 160 kHz and back shows that the flag is
// also cleared.
TEST_F(Rk99PageTest, LegacySpeedsStoreTheFlagByteAndTheirCode)
{
    auto& rk99 = rk99Page(true);
    LoggerSetupKvt& setup = *rk99.kvtSetup();
    EXPECT_EQ(items(*rk99.port(0).speed), (std::vector<std::string>{"1 MHz", "160 kHz"}));
    EXPECT_FALSE(rk99.alwaysLog()->IsEnabled());
    EXPECT_FALSE(rk99.port(0).baseId->IsEnabled());
    EXPECT_FALSE(rk99.port(0).userCode->IsEnabled());
    // The explicit std::uint16_t gives both pairs the same type, which a braced list in a
    // range-for needs.
    for (const auto& [code, flag] : {std::pair{kRk99Code160k, 1}, std::pair{std::uint16_t{0x4014}, 0}})
    {
        rk99.port(0).speed->selectValue(code);
        rk99.applyToSetup();
        EXPECT_EQ(setup.optionBlock().can1Timing.first, flag) << code;
        EXPECT_EQ(setup.optionBlock().can1Timing.word, code) << code;
        EXPECT_EQ(setup.canBusCode(0), code);
    }
}

// The flag follows the code and not the entry picked in the list: typing the 160 kHz code under
// "User" sets it just as choosing that speed would.
TEST_F(Rk99PageTest, UserCodesMatchingNoSpeedShowUserAndTheCode160kSetsTheFlag)
{
    auto& rk99 = rk99Page(false, 0x1234);
    LoggerSetupKvt& setup = *rk99.kvtSetup();
    const auto& port = rk99.port(0);
    EXPECT_EQ(port.speed->GetValue(), L"User");
    EXPECT_EQ(port.userCode->number(), 0x1234u);
    EXPECT_TRUE(port.userCode->IsEnabled());
    EXPECT_EQ(items(*port.speed).size(), 5u);

    port.userCode->SetValue(static_cast<unsigned long long>(kRk99Code160k));
    rk99.applyToSetup();
    EXPECT_EQ(setup.optionBlock().can1Timing.first, 1) << "the user code of 160 kHz counts as 160 kHz";
    EXPECT_EQ(setup.optionBlock().can1Timing.word, kRk99Code160k);

    // The base ID is stored in 16 bits, so the top digit of 0x12345 is dropped and 0x2345 remains.
    port.baseId->SetValue(0x12345ull);
    rk99.applyToSetup();
    EXPECT_EQ(setup.optionBlock().can1BaseId, 0x2345);

    rk99.legacy()->SetValue(true);
    rk99.applyToSetup();
    EXPECT_EQ(setup.optionBlock().legacyMode, 1);
    EXPECT_EQ(items(*port.speed), (std::vector<std::string>{"1 MHz", "160 kHz"}));
    EXPECT_EQ(port.speed->GetSelection(), 0) << "a speed the legacy list lacks falls back to its first";
    settle();
    saveShot(&rk99, "rk99.png");
}

// The log-if condition has no field of its own; it is the light at index 7. Entry 0 is checked
// too, to show that the write went to the right light.
TEST_F(Rk99PageTest, LogIfLivesInTheEighthLightAndAlwaysLogDisablesIt)
{
    auto& rk99 = rk99Page(false);
    LoggerSetupKvt& setup = *rk99.kvtSetup();
    // Index 7 is read further down, so the test stops here if the list is shorter than eight.
    ASSERT_GE(setup.optionBlock().lights.size(), 8u);
    EXPECT_TRUE(rk99.logIf().first().valueEdit()->IsEnabled());
    rk99.logIf().first().valueEdit()->ChangeValue(L"42");
    rk99.applyToSetup();
    EXPECT_EQ(setup.optionBlock().lights[7].first.value, 42.0);
    EXPECT_EQ(setup.optionBlock().lights[0].first.value, 0.0);

    rk99.alwaysLog()->SetValue(true);
    rk99.applyToSetup();
    EXPECT_EQ(setup.optionBlock().alwaysLog, 1);
    EXPECT_FALSE(rk99.recordSwitchOnly()->IsEnabled());
    EXPECT_FALSE(rk99.logIf().first().valueEdit()->IsEnabled());
}

// On type 12 these controls are not made and their pointers are null. Applying the page must skip
// them and leave the stored fast log, length and protocol alone, rather than write what an absent
// control would amount to.
TEST_F(Rk99PageTest, L2HasNoFastLogOrSerialAndLeavesThemAlone)
{
    auto& rk99 = page<SetupLoggerRK99Page>(12,
                                           [](LoggerSetupKvt& setup)
                                           {
                                               LoggerOptions options = setup.optionBlock();
                                               options.fastLog = 1;
                                               options.streamLength = 33;
                                               setup.setLoggerOptions(options);
                                           });
    EXPECT_EQ(rk99.fastLog(), nullptr);
    EXPECT_EQ(rk99.protocol(), nullptr);
    EXPECT_EQ(rk99.packetSize(), nullptr);
    // Remembered before the page is applied, to compare with afterwards.
    const std::uint8_t protocol = rk99.kvtSetup()->optionBlock().serialProtocol;
    rk99.loopLog()->SetValue(true);
    rk99.applyToSetup();
    const LoggerOptions& stored = rk99.kvtSetup()->optionBlock();
    EXPECT_EQ(stored.loopLog, 1);
    EXPECT_EQ(stored.fastLog, 1);
    EXPECT_EQ(stored.streamLength, 33);
    EXPECT_EQ(stored.serialProtocol, protocol);
}

// Each speed list opens with every speed whole and no taller than its speeds need, also after
// "Legacy RK99" swapped the two legacy speeds in and the five back.
TEST_F(Rk99PageTest, SpeedListsShowEverySpeedWholeAsLegacyModeRefillsThem)
{
    // The lists are opened by real pointer clicks, which need an X display with the XTest
    // extension.
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    auto& rk99 = rk99Page(false);
    ulvo::gui::wx::ComboBox& speeds = *rk99.port(0).speed;
    const auto click = [](wxWindow* window)
    { ulvo::testing::clickAt(ulvo::testing::screenCentre(window->GetHandle())); };
    // Each pass ends by clicking the legacy box, which sets up the list for the next. The page
    // starts without legacy mode, so the counts must alternate from 5; the second round shows that
    // refilling works more than once.
    for (const std::size_t count : {5u, 2u, 5u, 2u})
    {
        SCOPED_TRACE(count);
        ASSERT_EQ(items(speeds).size(), count);
        click(&speeds);
        // The popup opens through the event loop, so events are pumped until it is up before
        // anything is measured.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return speeds.IsPopupShown(); }));
        settle();
        const ulvo::testing::ShownComboList shown = ulvo::testing::shownComboList(speeds);
        // The list is expected to be at least three rows high. Two speeds must give a height from
        // 3 up to but not including 4 rows, five speeds from 5 up to but not including 6.
        const int rows = std::max(3, static_cast<int>(count));
        EXPECT_LE(shown.upper, shown.page) << "nothing to scroll to";
        EXPECT_GE(shown.page, rows * shown.rowHeight);
        EXPECT_LT(shown.page, (rows + 1) * shown.rowHeight);
        // Closed before the next click, so that the click reaches the legacy box and not the open
        // popup.
        speeds.Dismiss();
        settle();
        click(rk99.legacy());
        settle();
    }
}

// Visits a node before its children and keeps the first match in tree order; the walk goes on
// after a match, but found is not overwritten. Returns null when no title matches.
SetupTreeNode* nodeTitled(SetupEditor& editor, const std::string& title)
{
    SetupTreeNode* found = nullptr;
    // A std::function, because the lambda has to call itself by a name it can capture.
    const std::function<void(SetupTreeNode&)> walk = [&](SetupTreeNode& node)
    {
        for (auto& child : node.children())
        {
            if (!found && child->value.title.utf8_string() == title)
                found = child.get();
            walk(*child);
        }
    };
    walk(editor.treeModel().root());
    return found;
}

// Sets up eight lights with two marks: 77 in the last, which holds the RK99 page's log-if
// condition, and XOR in the second.
class LightsPageTest : public KvtPageTest
{
protected:
    SetupLightsPage& lightsPage(bool legacy)
    {
        return page<SetupLightsPage>(3,
                                     [legacy](LoggerSetupKvt& setup)
                                     {
                                         LoggerOptions options = setup.optionBlock();
                                         options.legacyMode = legacy ? 1 : 0;
                                         options.lights.resize(8);
                                         options.lights[7].first.value = 77;
                                         options.lights[1].logic = 4;
                                         setup.setLoggerOptions(options);
                                     });
    }
};

// Five of the eight entries are shown, yet edits write back the full list, so the hidden 77 has to
// survive. Row 1 is the light labelled 2, and its XOR stays until an operator is set on purpose.
TEST_F(LightsPageTest, WithoutLegacyModeFiveLightsShowAndTheLogIfEntryStays)
{
    SetupLightsPage& lights = lightsPage(false);
    ASSERT_EQ(lights.rows().count(), 5);
    EXPECT_EQ(lights.itemCount(), 5);
    EXPECT_EQ(column(lights.rows(), 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(cell(lights.rows(), 1, 4), "XOR");
    lights.setFirstValue(1, 12.5);
    const LoggerOptions& stored = lights.kvtSetup()->optionBlock();
    EXPECT_EQ(stored.lights[1].first.value, 12.5);
    EXPECT_EQ(stored.lights[1].logic, 4) << "an unrelated edit keeps XOR";
    EXPECT_EQ(stored.lights[0].first.value, 0.0);
    EXPECT_EQ(stored.lights[7].first.value, 77.0);
    EXPECT_TRUE(lights.editor()->isModified());
    lights.setLogic(1, 0);
    EXPECT_EQ(cell(lights.rows(), 1, 4), "NONE");
    // Row 9 does not exist; the edit must be dropped without making the list longer.
    lights.setFirstValue(9, 1.0);
    EXPECT_EQ(lights.kvtSetup()->optionBlock().lights.size(), 8u);
    settle();
    saveShot(&lights, "lights.png");
}

// A light that starts without a comparator goes to "<" and then swaps between "<" and ">". Unlike
// the button on the conditions page, it does not pass through none again, so three toggles end at
// code 1.
TEST_F(LightsPageTest, LegacyModeShowsEveryLightAndComparatorsToggleBetweenLessAndGreater)
{
    SetupLightsPage& lights = lightsPage(true);
    EXPECT_EQ(lights.rows().count(), 8);
    EXPECT_EQ(cell(lights.rows(), 0, SetupLightsPage::kFirstComparatorColumn), "-");
    for (const char* symbol : {"<", ">", "<"})
    {
        lights.toggleComparator(0, SetupLightsPage::kFirstComparatorColumn);
        EXPECT_EQ(cell(lights.rows(), 0, SetupLightsPage::kFirstComparatorColumn), symbol);
    }
    EXPECT_EQ(lights.kvtSetup()->optionBlock().lights[0].first.comparator, 1);
    lights.toggleComparator(0, 3);
    EXPECT_EQ(lights.kvtSetup()->optionBlock().lights[0].first.comparator, 1)
        << "other columns toggle nothing";
}

// A plain function template, so that a case can hold the check as an ordinary function pointer. A
// null page gives false, because dynamic_cast of null is null.
template<class Page>
bool is(SetupPage* page)
{
    return dynamic_cast<Page*>(page) != nullptr;
}

TEST_F(LoggerPages, TheEditorTreeMakesTheLoggerPagesOfEachType)
{
    // Comes before the first editor is asked for a page, as the tree relies on this registration
    // to know which page a node opens.
    registerKvtLoggerPages();
    struct Case
    {
        std::uint16_t type;
        const char* title;
        bool (*made)(SetupPage*);
        // Null means that no picture is saved for the case.
        const char* shot;
    };
    for (const Case& c :
         {Case{25, "Comms", &is<SetupLoggerCommsPage>, nullptr},
          Case{28, "Comms", &is<SetupLoggerCommsPage>, nullptr},
          Case{30, "Comms", &is<SetupLoggerCommsPage>, "editor_comms.png"},
          Case{30, "RK3 Options", &is<SetupOptionsRK3Page>, "editor_rk3options.png"},
          Case{25, "Logging Conditions", &is<SetupLogConditionsPage>, "editor_conditions.png"},
          Case{3, "RK99 Setup", &is<SetupLoggerRK99Page>, "editor_rk99.png"},
          Case{3, "Lights", &is<SetupLightsPage>, "editor_lights.png"},
          Case{12, "RK99 Setup", &is<SetupLoggerRK99Page>, nullptr},
          Case{3, "Notes", &is<SetupNotesPage>, "editor_notes.png"}})
    {
        SetupEditor& editor = shown(kvtSetup(c.type));
        editor.SetSize(wxSize(1000, 720));
        SetupTreeNode* node = nodeTitled(editor, c.title);
        ASSERT_NE(node, nullptr) << c.type << " " << c.title;
        SetupPage* shownPage = editor.showNodePage(node);
        EXPECT_TRUE(c.made(shownPage)) << c.type << " " << c.title;
        settle();
        if (c.shot)
            saveShot(&editor, c.shot);
    }
}

// A text counts as whole when its window is at least as wide as its best size and ends within the
// page's client area. Checking one alone would miss either a squeezed label or one that runs off
// the right edge.
TEST_F(LoggerPages, TheRk99PageShowsEveryTextWholeAtTheEditorsOwnSize)
{
    registerKvtLoggerPages();
    for (const std::uint16_t type : {3, 12})
    {
        SetupEditor& editor = shown(kvtSetup(type));
        SetupPage* rk99 = editor.showNodePage(nodeTitled(editor, "RK99 Setup"));
        ASSERT_NE(rk99, nullptr) << type;
        settle();
        // Measured after settle(), once the layout has given the page its final width.
        const int right = rk99->GetClientSize().GetWidth();
        for (wxWindow* child : rk99->GetChildren())
        {
            if (dynamic_cast<ulvo::gui::wx::CheckBox*>(child) == nullptr &&
                dynamic_cast<ulvo::gui::wx::Label*>(child) == nullptr)
                continue;
            const std::string text = child->GetLabel().utf8_string();
            EXPECT_GE(child->GetSize().GetWidth(), child->GetBestSize().GetWidth()) << type << " " << text;
            EXPECT_LE(child->GetRect().GetRight(), right) << type << " " << text;
        }
    }
}

// Replaces the page's clock with the member now, so the tests can step over the pause exactly and
// without waiting.
class NotesPageTest : public KvtPageTest
{
protected:
    SetupNotesPage& notesPage()
    {
        SetupEditor& editor = shown(kvtSetup(30));
        auto* made = new SetupNotesPage(&editor, [this] { return now; });
        made->SetSize(wxSize(600, 300));
        made->Show();
        made->updateFromSetup();
        settle();
        return *made;
    }
    // WriteText inserts at the caret and moves it on, so several calls build up one text.
    void type(SetupNotesPage& page, const wchar_t* text)
    {
        page.textEdit()->WriteText(text);
        page.onTextChanged();
    }

    // In milliseconds; what counts is the distance between two readings, not the starting value.
    std::int64_t now = 1000;
};

// The pause runs from the last change. Typing happens at 1000, 1900 and 3400, so at 3400 the text
// is still pending although 2400 ms have gone by since the first letter. The tick at 5400 is
// exactly 2000 ms after the last one and does nothing; the one at 5401 commits "abc".
TEST_F(NotesPageTest, TypingCommitsOnceAfterAPauseOfMoreThanTwoSeconds)
{
    SetupNotesPage& page = notesPage();
    LoggerSetup& setup = *page.setup();
    type(page, L"a");
    now += 900;
    type(page, L"b");
    now += 1500;
    type(page, L"c");
    EXPECT_TRUE(page.commitPending());
    now += 2000;
    page.onTick();
    EXPECT_EQ(setup.notes(), L"") << "two seconds exactly is no pause yet";
    now += 1;
    page.onTick();
    EXPECT_EQ(setup.notes(), L"abc");
    EXPECT_FALSE(page.commitPending());
}

// TransferDataFromWindow stores the text without waiting for the pause, shown here by leaving the
// clock where it is.
TEST_F(NotesPageTest, TransferringDataCommitsAtOnceAndRefreshKeepsTheCaret)
{
    SetupNotesPage& page = notesPage();
    LoggerSetup& setup = *page.setup();
    type(page, L"pending");
    page.TransferDataFromWindow();
    EXPECT_EQ(setup.notes(), L"pending");
    EXPECT_FALSE(page.commitPending());

    setup.setNotes(L"changed elsewhere");
    // Replacing the text of an edit would normally move the caret, so the refresh has to restore
    // it; position 3 is neither end of the new text.
    page.textEdit()->SetInsertionPoint(3);
    page.updateFromSetup();
    EXPECT_EQ(page.textEdit()->GetValue(), L"changed elsewhere");
    EXPECT_EQ(page.textEdit()->GetInsertionPoint(), 3);
    saveShot(&page, "notes.png");
}

TEST_F(NotesPageTest, TextTypedJustBeforeTheEditorClosesIsKept)
{
    registerKvtLoggerPages();
    // The test owns this setup and creates it before the editor, because the notes are read from
    // it after the editor is gone.
    const std::unique_ptr<LoggerSetupKvt> setup = kvtSetup(30);
    SetupEditor& editor = make();
    editor.attachSetup(setup.get());
    editor.Show();
    settle();
    auto* page = dynamic_cast<SetupNotesPage*>(editor.showNodePage(nodeTitled(editor, "Notes")));
    ASSERT_NE(page, nullptr);
    page->textEdit()->WriteText(L"last words");
    page->onTextChanged();
    // Proves that the text has not been stored yet, so the final check can be met only by what
    // happens while the editor is destroyed.
    ASSERT_TRUE(page->commitPending());
    // Deleted directly, so that the destructors of the editor and its pages have finished before
    // the notes are read.
    delete &editor;
    EXPECT_EQ(setup->notes(), L"last words");
}

} // namespace
