/*
 * Drives the unsigned, signed and real number edits the way a user and a program would, then
 * compares the shown text, the value and the list of announced changes. Typed input goes through
 * typeAndEnter, which replaces the text and delivers the Enter event at once, so results can be
 * checked on the next line. Program input goes through SetValue, the Buddyable interface, optional
 * values or a setting. Across the tests, refused text brings back the previous value without an
 * announcement.
 */
#include "ulvo_gui_wx_numberedits.h"

#include "shown_frame_fixture.h"
#include "test_support.h"

#include <wx/panel.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

class NumberEditTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first because it provides the frame that becomes the panel's parent.
        // Edits made on the panel are deleted with it, so most tests never free them.
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
    }

    // The user's typing, then Enter.
    static void typeAndEnter(uw::TextEdit* edit, const String& text)
    {
        // Selecting everything makes WriteText replace the old text instead of adding to it.
        edit->SelectAll();
        edit->WriteText(text);
        // Writing text doesn't commit it. The event carries the edit's own id and object so that
        // handlers take it as coming from that control.
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* panel = nullptr;
};

TEST_F(NumberEditTest, UnsignedEditAnnouncesTheWholeRange)
{
    // For a refused row, value and shown hold the starting value 7, not anything derived from the
    // typed text.
    struct Case
    {
        int base;
        const char* typed;
        bool announced;
        unsigned long long value;
        const char* shown;
    };
    // The decimal limit is 2^64 - 1, and the number ending in 616 is one above it.
    // 9223372036854775808 is 2^63, which a signed 64-bit type can't hold. "1A" is 26 in base 16
    // but no number in base 10, and the refused hexadecimal text has 17 digits, which makes it
    // 2^64.
    const Case cases[] = {
        {10, "18446744073709551615", true, 18446744073709551615ULL, "18446744073709551615"},
        {10, "9223372036854775808", true, 9223372036854775808ULL, "9223372036854775808"},
        {16, "8000000000000000", true, 9223372036854775808ULL, "8000000000000000"},
        {16, "FFFFFFFFFFFFFFFF", true, 18446744073709551615ULL, "FFFFFFFFFFFFFFFF"},
        {16, "1A", true, 26, "1A"},
        // Refused at commit: the previous value returns and nothing is announced.
        {10, "1A", false, 7, "7"},
        {10, "18446744073709551616", false, 7, "7"},
        {16, "10000000000000000", false, 7, "7"},
    };
    for (const Case& c : cases)
    {
        auto* edit = new uw::UIntEdit(panel, 7, c.base);
        std::vector<unsigned long long> values;
        edit->valueChanged.connect([&](unsigned long long v) { values.push_back(v); });
        typeAndEnter(edit, c.typed);
        EXPECT_EQ(edit->text(), String(c.shown)) << c.typed;
        EXPECT_EQ(edit->GetValue(), c.value) << c.typed;
        EXPECT_EQ(values,
                  c.announced ? std::vector<unsigned long long>{c.value} : std::vector<unsigned long long>{})
            << c.typed;
        // The connected lambda refers to this round's vector, so the edit goes before the vector
        // does.
        edit->Destroy();
    }
}

TEST_F(NumberEditTest, UnsignedBuddyTakesValuesAbove2To63)
{
    auto* edit = new uw::UIntEdit(panel, 0, 16);
    std::vector<unsigned long long> values;
    edit->valueChanged.connect([&](unsigned long long v) { values.push_back(v); });
    uw::Buddyable& buddy = *edit;
    // 2^63 is a power of two and therefore exact as a double, so no digit is lost on the way in.
    buddy.setValue(9223372036854775808.0);
    EXPECT_EQ(edit->text(), String("8000000000000000"));
    // Values out of range from a buddy are clamped, unlike typed ones, which are refused: -5
    // becomes 0 and 1e30 becomes the largest 64-bit value. Both are announced.
    buddy.setValue(-5);
    EXPECT_EQ(edit->GetValue(), 0u);
    buddy.setValue(1e30);
    EXPECT_EQ(edit->GetValue(), std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(values, (std::vector<unsigned long long>{9223372036854775808ULL, 0,
                                                       std::numeric_limits<unsigned long long>::max()}));
    // The range told to a buddy ends at 2^32 - 1 although setValue has just accepted far larger
    // values.
    EXPECT_EQ(buddy.range(), (uw::BuddyRange{0, 4294967295.0, 1}));
}

TEST_F(NumberEditTest, BoundedUnsignedEditKeepsItsDigits)
{
    // The edit starts at 5, accepts 0 to 999 and pads to three digits, so 7 is shown as 007.
    auto* edit = new uw::UIntEdit(panel, 5, 0, 999, 3);
    EXPECT_TRUE(edit->HasFlag(wxTE_RIGHT));
    typeAndEnter(edit, "7");
    EXPECT_EQ(edit->text(), String("007"));
    EXPECT_EQ(edit->GetValue(), 7u);
    // Typed text above the maximum is refused, not cut to 999, so the 7 stays.
    typeAndEnter(edit, "1000");
    EXPECT_EQ(edit->GetValue(), 7u);
}

TEST_F(NumberEditTest, SignedEdit)
{
    auto* edit = new uw::IntEdit(panel, -12, 10);
    EXPECT_EQ(edit->text(), String("-12"));
    std::vector<long long> values;
    edit->valueChanged.connect([&](long long v) { values.push_back(v); });
    typeAndEnter(edit, "-2147483648");
    // A sign without digits is no number, so the value and the list of announcements stay as they
    // were.
    typeAndEnter(edit, "+");
    EXPECT_EQ(edit->GetValue(), -2147483648LL);
    EXPECT_EQ(values, std::vector<long long>{-2147483648LL});

    uw::Buddyable& buddy = *edit;
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would give
    // -3.
    buddy.setValue(2.9);
    EXPECT_EQ(edit->GetValue(), 2);
    buddy.setValue(-2.9);
    EXPECT_EQ(edit->GetValue(), -2);
    // The same value again announces nothing.
    buddy.setValue(-2.5);
    EXPECT_EQ(values, (std::vector<long long>{-2147483648LL, 2, -2}));
    EXPECT_EQ(buddy.range(), (uw::BuddyRange{-2147483648.0, 2147483647.0, 1}));
}

TEST_F(NumberEditTest, RealEditPrecisionAndClamping)
{
    auto* edit = new uw::DoubleEdit(panel, 1.5);
    EXPECT_EQ(edit->text(), String("1.5"));
    // Precision limits the value as well as the text: after this, 1.2345 is stored as 1.23.
    edit->setPrecision(2);
    edit->SetValue(1.2345);
    EXPECT_EQ(edit->text(), String("1.23"));
    EXPECT_DOUBLE_EQ(edit->GetValue(), 1.23);

    // Precision is an upper limit on decimals and not a fixed count, so trailing zeros are dropped
    // and 2.0 appears as "2".
    edit->setPrecision(3);
    for (const auto& [value, shown] : {std::pair{2.5, "2.5"}, {2.0, "2"}, {0.1234, "0.123"}})
    {
        edit->SetValue(value);
        EXPECT_EQ(edit->text(), String(shown)) << value;
    }

    edit->SetValue(12);
    // A new limit applies to the current value at once: 12 becomes 10 here, and setMinimum below
    // lifts -1e300 to -5.
    edit->setMaximum(10);
    EXPECT_EQ(edit->text(), String("10"));
    edit->SetValue(-1e300);
    EXPECT_DOUBLE_EQ(edit->GetValue(), -1e300) << "only the maximum clamps";
    edit->setMinimum(-5);
    EXPECT_DOUBLE_EQ(edit->GetValue(), -5);
    EXPECT_EQ(static_cast<uw::Buddyable*>(edit)->range(), (uw::BuddyRange{-5, 10, 0.1}));
}

TEST_F(NumberEditTest, RealEditCommitAnnouncesTheTypedValueThenShowsItRounded)
{
    auto* edit = new uw::DoubleEdit(panel, 0);
    edit->setPrecision(2);
    std::vector<double> values;
    edit->valueChanged.connect([&](double v) { values.push_back(v); });
    typeAndEnter(edit, "1.2345");
    // Listeners get 1.2345 as typed, while GetValue afterwards returns the rounded 1.23, so the
    // two can differ.
    EXPECT_EQ(values, std::vector<double>{1.2345});
    EXPECT_EQ(edit->text(), String("1.23"));
    EXPECT_DOUBLE_EQ(edit->GetValue(), 1.23);

    // Texts that are no number yet never reach the value.
    for (const char* typed : {"-", "+", "e5", "."})
    {
        typeAndEnter(edit, typed);
        EXPECT_EQ(edit->text(), String("1.23")) << typed;
    }
    EXPECT_EQ(values, std::vector<double>{1.2345});
}

TEST_F(NumberEditTest, RealEditWithEmptyText)
{
    auto* edit = new uw::DoubleEdit(panel, 3);
    edit->setAllowEmpty(true);
    // With empty text allowed, NaN is the value that stands for an empty edit.
    edit->SetValue(std::nan(""));
    EXPECT_EQ(edit->text(), String());
    int announced = 0;
    edit->valueChanged.connect([&](double) { ++announced; });
    // NaN doesn't compare equal to itself, so a plain comparison of old and new value would
    // announce a change here.
    typeAndEnter(edit, "");
    EXPECT_TRUE(std::isnan(edit->GetValue()));
    EXPECT_EQ(announced, 0);
}

TEST_F(NumberEditTest, RealEditBuddyAndOptionalValues)
{
    auto* edit = new uw::DoubleEdit(panel, 4);
    int announced = 0;
    edit->valueChanged.connect([&](double) { ++announced; });
    uw::Buddyable& buddy = *edit;
    buddy.setValue(4);
    EXPECT_EQ(announced, 0);
    buddy.setValue(4.5);
    EXPECT_EQ(announced, 1);
    edit->setPrecision(0);
    // The step stays 0.1 even when no decimals are shown.
    EXPECT_DOUBLE_EQ(buddy.range().step, 0.1);

    // With the last flag set, the hint appears; with both flags off, as in the last call, the
    // number 9 is ignored and the 7 remains.
    edit->setOptionalValue({7, true, true});
    EXPECT_EQ(edit->GetHint(), wxString("{Multiple}"));
    edit->setOptionalValue({7, true, false});
    EXPECT_EQ(edit->text(), String("7"));
    edit->setOptionalValue({9, false, false});
    EXPECT_EQ(edit->text(), String("7"));
}

TEST_F(NumberEditTest, RealEditSetting)
{
    auto* edit = new uw::DoubleEdit(panel, 2.25);
    const auto setting = edit->valueSetting("gain");
    EXPECT_EQ(setting->getValue().toString(), String("2.25"));
    // An empty variant leaves the value alone, and a string is converted to a number.
    setting->setValue(ulvo::Variant());
    EXPECT_DOUBLE_EQ(edit->GetValue(), 2.25);
    setting->setValue(ulvo::Variant(String("0.5")));
    EXPECT_DOUBLE_EQ(edit->GetValue(), 0.5);
}

TEST_F(NumberEditTest, GermanLocaleChangesNoText)
{
    // German writes a comma before decimals and a dot between thousands, so locale-dependent
    // formatting would give "1234,5" here.
    ulvo::testing::GermanGlobalLocale german;
    auto* real = new uw::DoubleEdit(panel, 1234.5);
    EXPECT_EQ(real->text(), String("1234.5"));
    std::vector<double> values;
    real->valueChanged.connect([&](double v) { values.push_back(v); });
    typeAndEnter(real, "2.75");
    // The comma form is refused even under this locale, so there is just one announcement and 2.75
    // stays.
    typeAndEnter(real, "2,75");
    EXPECT_EQ(values, std::vector<double>{2.75});
    EXPECT_EQ(real->text(), String("2.75"));

    auto* whole = new uw::UIntEdit(panel, 1234567, 10);
    EXPECT_EQ(whole->text(), String("1234567"));
    auto* negative = new uw::IntEdit(panel, -1234567, 10);
    EXPECT_EQ(negative->text(), String("-1234567"));
}

} // namespace
