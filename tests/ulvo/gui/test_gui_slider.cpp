/*
 * Checks when a slider announces its position, and how a slider, a number edit and a units text
 * keep each other in step. User input is imitated by events sent directly to the controls, and the
 * signals raised are collected in the fixture's vectors in order of arrival. What counts is as
 * much the values that are missing there as those present: a repeated position must leave no
 * trace.
 */
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_slider.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// The position travels in the event; the slider is not moved beforehand.
void scrollTo(uw::Slider* slider, wxEventType type, int position)
{
    wxScrollEvent event(type, slider->GetId(), position);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

class SliderTest : public ShownFrameFixture
{
protected:
    uw::Slider* makeSlider(int value, int minimum, int maximum)
    {
        auto* slider = new uw::Slider(frame, value, minimum, maximum);
        // Connected after construction, so the starting value is not recorded.
        slider->valueChanged.connect([this](int v) { values.push_back(v); });
        slider->fractionChanged.connect([this](double f) { fractions.push_back(f); });
        return slider;
    }
    std::vector<int> values;
    std::vector<double> fractions;
};

TEST_F(SliderTest, EveryNewPositionEmitsOnceAndAnOldOneNothing)
{
    uw::Slider* slider = makeSlider(5, 0, 10);
    // The slider already stands at 5, so this emits nothing. Release and change events at 7
    // likewise repeat a known position; the fraction is the share of the range, 6 of 10 being 0.6.
    scrollTo(slider, wxEVT_SCROLL_THUMBTRACK, 5);
    scrollTo(slider, wxEVT_SCROLL_THUMBTRACK, 6);
    scrollTo(slider, wxEVT_SCROLL_THUMBTRACK, 6);
    scrollTo(slider, wxEVT_SCROLL_LINEUP, 7);
    scrollTo(slider, wxEVT_SCROLL_THUMBRELEASE, 7);
    scrollTo(slider, wxEVT_SCROLL_CHANGED, 7);
    scrollTo(slider, wxEVT_SCROLL_PAGEDOWN, 0);
    EXPECT_EQ(values, (std::vector<int>{6, 7, 0}));
    EXPECT_EQ(fractions, (std::vector<double>{0.6, 0.7, 0.0}));
}

TEST_F(SliderTest, SettingAValueOutsideTheRangePublishesTheClampedPosition)
{
    uw::Slider* slider = makeSlider(50, 0, 100);
    slider->setValue(250);
    // 250 was clamped to 100, so this is no change and emits nothing; -5 then becomes 0.
    slider->setValue(100);
    slider->setValue(-5);
    EXPECT_EQ(values, (std::vector<int>{100, 0}));
    EXPECT_DOUBLE_EQ(slider->fraction(), 0.0);
}

TEST_F(SliderTest, AnEmptyRangeHasFractionZero)
{
    // With minimum and maximum both 3, position over range would be 0 / 0.
    EXPECT_EQ(makeSlider(3, 3, 3)->fraction(), 0.0);
}

// --- the row of slider, edit and units --------------------------------------------------------

void typeAndCommit(uw::IntEdit* edit, const wxString& text)
{
    // Selecting everything makes WriteText() replace the old number instead of adding digits to
    // it.
    edit->SelectAll();
    edit->WriteText(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(enter);
}

TEST_F(SliderTest, SliderAndEditFollowEachOther)
{
    uw::SliderWithValueAndUnits row;
    // The frame takes ownership of the sizer here.
    frame->SetSizer(row.create(frame, 20, 0, 100, "km/h", -1));
    row.slider->valueChanged.connect([this](int v) { values.push_back(v); });

    typeAndCommit(row.edit, "42");
    EXPECT_EQ(row.slider->GetValue(), 42);
    typeAndCommit(row.edit, "250");
    EXPECT_EQ(row.slider->GetValue(), 100);
    EXPECT_EQ(row.edit->number(), 100) << "the edit shows where the slider stopped";
    EXPECT_EQ(values, (std::vector<int>{42, 100}));

    // This is the third recorded value, which is why the count stays at 3 after the silent
    // setValue() below.
    scrollTo(row.slider, wxEVT_SCROLL_THUMBTRACK, 7);
    EXPECT_EQ(row.edit->number(), 7);

    row.setValue(60);
    EXPECT_EQ(row.slider->GetValue(), 60);
    EXPECT_EQ(row.edit->number(), 60);
    EXPECT_EQ(values.size(), 3u) << "setting the row's value emits nothing";
}

TEST_F(SliderTest, AUnitsWidthFixesTheUnitsTextOnlyWhenGiven)
{
    uw::SliderWithValueAndUnits fixed;
    fixed.create(frame, 0, 0, 10, "V", 50);
    EXPECT_EQ(fixed.unitsLabel->GetMinSize(), wxSize(50, -1));
    uw::SliderWithValueAndUnits natural;
    natural.create(frame, 0, 0, 10, "V", -1);
    EXPECT_EQ(natural.unitsLabel->GetMinSize(), wxDefaultSize);
    EXPECT_EQ(natural.edit->GetMinSize(), wxSize(40, -1));
    // These sizers were never given to a window, so the test has to delete them; the controls
    // belong to the frame.
    delete fixed.sizer;
    delete natural.sizer;
}

} // namespace
