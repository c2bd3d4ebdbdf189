#include "ulvo_gui_wx_datetimepickers.h"
#include "ulvo_gui_wx_numberedits.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

void typeAndCommit(uw::UIntEdit* edit, const wxString& text)
{
    edit->SelectAll();
    edit->WriteText(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(enter);
}

class DateTimePickersTest : public ShownFrameFixture
{
protected:
    template<class Picker>
    Picker* makePicker(const wxDateTime& value)
    {
        auto* picker = new Picker(frame);
        picker->setValue(value);
        picker->valueChanged.connect([this](wxDateTime v) { emitted.push_back(v); });
        return picker;
    }
    std::vector<wxDateTime> emitted;
};

TEST_F(DateTimePickersTest, FieldEditsMakeOnlyValidDates)
{
    struct Case
    {
        int field;
        const char* text;
        wxDateTime expected;
    };
    const wxDateTime start(31, wxDateTime::Jan, 2024, 10, 20, 30);
    const std::vector<Case> cases{
        // January 31 to February: the day is clamped to the month's last day.
        {1, "2", wxDateTime(29, wxDateTime::Feb, 2024, 10, 20, 30)},
        {1, "4", wxDateTime(30, wxDateTime::Apr, 2024, 10, 20, 30)},
        {0, "2023", wxDateTime(31, wxDateTime::Jan, 2023, 10, 20, 30)},
        // Month 0 is no month: nothing changes.
        {1, "0", wxDateTime()},
        // The same day again changes nothing.
        {2, "31", wxDateTime()},
    };
    for (const Case& c : cases)
    {
        emitted.clear();
        auto* picker = makePicker<uw::DatePicker>(start);
        uw::UIntEdit* edits[] = {picker->firstEdit(), picker->secondEdit(), picker->thirdEdit()};
        typeAndCommit(edits[c.field], c.text);
        if (c.expected.IsValid())
        {
            ASSERT_EQ(emitted.size(), 1u) << c.text;
            EXPECT_EQ(emitted[0], c.expected) << c.text;
            EXPECT_EQ(picker->value(), c.expected);
        }
        else
        {
            EXPECT_TRUE(emitted.empty()) << c.text;
            EXPECT_EQ(picker->value(), start);
        }
        picker->Destroy();
    }
}

TEST_F(DateTimePickersTest, AClampedDayIsShownAndALaterValueIsTaken)
{
    auto* picker = makePicker<uw::DatePicker>(wxDateTime(31, wxDateTime::Mar, 2023));
    typeAndCommit(picker->secondEdit(), "2");
    EXPECT_EQ(picker->thirdEdit()->number(), 28u);
    const wxDateTime later(5, wxDateTime::Jun, 2025);
    picker->setValue(later);
    EXPECT_EQ(picker->value(), later);
    EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(DateTimePickersTest, TheTimeTakesEveryHourOfTheDay)
{
    const wxDateTime start(1, wxDateTime::Jul, 2024, 9, 0, 0);
    auto* picker = makePicker<uw::TimePicker>(start);
    typeAndCommit(picker->firstEdit(), "23");
    typeAndCommit(picker->secondEdit(), "59");
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[1], wxDateTime(1, wxDateTime::Jul, 2024, 23, 59, 0));
    typeAndCommit(picker->firstEdit(), "13");
    EXPECT_EQ(picker->value().GetHour(), 13);
}

TEST_F(DateTimePickersTest, SettingAValueNeverEmits)
{
    auto* picker = makePicker<uw::TimePicker>(wxDateTime(1, wxDateTime::Jul, 2024, 9, 0, 0));
    picker->setValue(wxDateTime(2, wxDateTime::Jul, 2024, 10, 11, 12));
    picker->setValue(wxDateTime());
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(picker->firstEdit()->number(), 10u);
    EXPECT_EQ(picker->value(), wxDateTime(2, wxDateTime::Jul, 2024, 10, 11, 12));
}

} // namespace
