#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

class HexOptionTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
        edit = new uw::UIntEditWithHexOption(panel, 255);
        edit->valueChanged.connect([this](unsigned long long v) { values.push_back(v); });
    }

    void typeAndEnter(const String& text)
    {
        uw::TextEdit& inner = edit->edit();
        inner.SelectAll();
        inner.WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, inner.GetId());
        event.SetEventObject(&inner);
        inner.GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* panel = nullptr;
    uw::UIntEditWithHexOption* edit = nullptr;
    std::vector<unsigned long long> values;
};

TEST_F(HexOptionTest, ModeAndDigitCountRewriteTheValue)
{
    edit->useFourHexDigits();
    edit->setHexMode(true);
    EXPECT_EQ(edit->text(), String("00FF"));
    EXPECT_TRUE(edit->hexBox().GetValue());
    EXPECT_EQ(edit->base(), 16);
    edit->setHexMode(false);
    EXPECT_EQ(edit->text(), String("255"));
    EXPECT_EQ(edit->GetValue(), 255u);
    EXPECT_TRUE(values.empty());

    auto* plain = new uw::UIntEditWithHexOption(panel, 255);
    plain->setHexMode(true);
    EXPECT_EQ(plain->text(), String("FF"));
}

TEST_F(HexOptionTest, UserClickOnTheBoxSwitchesTheMode)
{
    uw::CheckBox& box = edit->hexBox();
    box.SetValue(true);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(1);
    box.GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(edit->isHexMode());
    EXPECT_EQ(edit->text(), String("FF"));
}

TEST_F(HexOptionTest, TypedValuesInEachBase)
{
    edit->setHexMode(true);
    struct Case
    {
        const char* typed;
        unsigned long long value;
        const char* shown;
    };
    const Case cases[] = {
        {"1A", 26, "1A"},
        {"8000000000000000", 9223372036854775808ULL, "8000000000000000"},
        {"FFFFFFFFFFFFFFFF", 18446744073709551615ULL, "FFFFFFFFFFFFFFFF"},
        // Past 64 bits: refused, the previous value returns.
        {"10000000000000000", 18446744073709551615ULL, "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
    {
        typeAndEnter(c.typed);
        EXPECT_EQ(edit->text(), String(c.shown)) << c.typed;
        EXPECT_EQ(edit->GetValue(), c.value) << c.typed;
    }
    EXPECT_EQ(values, (std::vector<unsigned long long>{26, 9223372036854775808ULL, 18446744073709551615ULL}));

    edit->setHexMode(false);
    EXPECT_EQ(edit->text(), String("18446744073709551615"));
    values.clear();
    typeAndEnter("1A");
    EXPECT_EQ(edit->text(), String("18446744073709551615"));
    typeAndEnter("26");
    EXPECT_EQ(values, std::vector<unsigned long long>{26});
}

TEST_F(HexOptionTest, BuddyAndMultipleValues)
{
    uw::Buddyable& buddy = *edit;
    buddy.setValue(9223372036854775808.0);
    EXPECT_EQ(edit->GetValue(), 9223372036854775808ULL);
    EXPECT_EQ(values, std::vector<unsigned long long>{9223372036854775808ULL});
    EXPECT_EQ(buddy.range(), (uw::BuddyRange{0, 4294967295.0, 1}));

    edit->showMultiple();
    EXPECT_EQ(edit->text(), String());
    EXPECT_EQ(edit->edit().GetHint(), wxString("{Multiple}"));
    edit->SetValue(5);
    EXPECT_EQ(edit->text(), String("5"));
}

} // namespace
