// The logger option and notes pages on a shown setup editor, and the number fields, CAN speed
// lists and new sensor names they share.
#include "kvt_pages_fixture.h"

#include "kvt_loggerfields.h"
#include "kvt_notespage.h"
#include "kvt_optionsrk3page.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"

namespace
{

using namespace ryn;
using namespace ryn::testing;
using LoggerPages = KvtPageTest;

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

TEST(LoggerFields, TimingCodesMatchTheirPresetElseTheUserEntry)
{
    EXPECT_STREQ(canBusSpeedFor(0x4543).name, L"1 MHz");
    EXPECT_STREQ(canBusSpeedFor(0x8004).name, L"125 kHz");
    EXPECT_STREQ(canBusSpeedFor(0x1234).name, L"User (Advanced)");
    EXPECT_EQ(canBusSpeedFor(0x1234).code, 0);
    ASSERT_EQ(rk99LegacyCanSpeeds().size(), 2u);
    EXPECT_EQ(rk99LegacyCanSpeeds()[1].code, kRk99Code160k);
    EXPECT_EQ(rk99CanSpeeds().back().code, 0);
}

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

    page.gpsCanBeacon()->SetValue(true);
    page.onChanged();
    const LoggerOptions& stored = editor.kvtSetup()->optionBlock();
    EXPECT_EQ(stored.useGpsCanBeacon, 1);
    EXPECT_EQ(stored.useAimBeacon, 0);
    EXPECT_EQ(stored.beaconMaskTime, 250);
    EXPECT_TRUE(editor.isModified());

    page.maskTime()->clearText();
    page.onChanged();
    EXPECT_EQ(editor.kvtSetup()->optionBlock().beaconMaskTime, 0) << "an empty edit stores 0";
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
    void type(SetupNotesPage& page, const wchar_t* text)
    {
        page.textEdit()->WriteText(text);
        page.onTextChanged();
    }

    std::int64_t now = 1000;
};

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

TEST_F(NotesPageTest, TransferringDataCommitsAtOnceAndRefreshKeepsTheCaret)
{
    SetupNotesPage& page = notesPage();
    LoggerSetup& setup = *page.setup();
    type(page, L"pending");
    page.TransferDataFromWindow();
    EXPECT_EQ(setup.notes(), L"pending");
    EXPECT_FALSE(page.commitPending());

    setup.setNotes(L"changed elsewhere");
    page.textEdit()->SetInsertionPoint(3);
    page.updateFromSetup();
    EXPECT_EQ(page.textEdit()->GetValue(), L"changed elsewhere");
    EXPECT_EQ(page.textEdit()->GetInsertionPoint(), 3);
    saveShot(&page, "notes.png");
}

} // namespace
