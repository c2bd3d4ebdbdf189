#include "ulvo_gui_wx_slider.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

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
    slider->setValue(100);
    slider->setValue(-5);
    EXPECT_EQ(values, (std::vector<int>{100, 0}));
    EXPECT_DOUBLE_EQ(slider->fraction(), 0.0);
}

TEST_F(SliderTest, AnEmptyRangeHasFractionZero)
{
    EXPECT_EQ(makeSlider(3, 3, 3)->fraction(), 0.0);
}

} // namespace
