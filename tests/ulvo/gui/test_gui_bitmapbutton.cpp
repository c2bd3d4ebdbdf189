#include "ulvo_gui_wx_bitmapbutton.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

void clickBitmapButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Items are told apart by the width of their picture; its edge is transparent.
uw::Icon iconOfWidth(int width)
{
    wxImage image(width, 10);
    image.SetRGB(wxRect(0, 0, width, 10), 0x40, 0x80, 0xC0);
    image.InitAlpha();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < width; ++x)
            image.SetAlpha(x, y, x > 2 && y > 2 && x < width - 3 && y < 7 ? 255 : 0);
    return uw::Icon(wxBitmap(image));
}

class BitmapButtonTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++parentClicks; });
    }
    int parentClicks = 0;
};

TEST_F(BitmapButtonTest, AClickWithoutSlotsGoesOnToTheParent)
{
    auto* button = new uw::BitmapButton(frame, iconOfWidth(16));
    clickBitmapButton(button);
    EXPECT_EQ(parentClicks, 1);

    int clicked = 0;
    button->clicked.connect([&clicked] { ++clicked; });
    clickBitmapButton(button);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(parentClicks, 1);
}

TEST_F(BitmapButtonTest, AToggleButtonCyclesItsItemsOneStepPerClick)
{
    auto* toggle = new uw::BitmapToggleButton(frame);
    std::vector<int> values;
    toggle->valueChanged.connect([&values](int value) { values.push_back(value); });
    toggle->addItem(10, iconOfWidth(12));
    toggle->addItem(20, iconOfWidth(14));
    toggle->addItem(30, iconOfWidth(16));
    EXPECT_EQ(toggle->GetBitmapLabel().GetWidth(), 12) << "the first item is shown";

    for (int i = 0; i < 4; ++i)
        clickBitmapButton(toggle);
    EXPECT_EQ(values, (std::vector<int>{20, 30, 10, 20}));
    EXPECT_EQ(toggle->GetBitmapLabel().GetWidth(), 14);
    EXPECT_EQ(parentClicks, 4) << "without `clicked` slots the clicks still go on";

    toggle->selectValue(30);
    toggle->selectValue(99);
    EXPECT_EQ(toggle->currentValue(), 30);
    EXPECT_EQ(toggle->GetBitmapLabel().GetWidth(), 16);
    EXPECT_EQ(values.size(), 4u) << "selecting emits nothing";
}

TEST_F(BitmapButtonTest, ASingleItemStaysAndStillEmits)
{
    auto* toggle = new uw::BitmapToggleButton(frame);
    std::vector<int> values;
    toggle->valueChanged.connect([&values](int value) { values.push_back(value); });
    clickBitmapButton(toggle);
    EXPECT_TRUE(values.empty()) << "no items, no step";
    toggle->addItem(7, iconOfWidth(12));
    clickBitmapButton(toggle);
    clickBitmapButton(toggle);
    EXPECT_EQ(values, (std::vector<int>{7, 7}));
}

TEST_F(BitmapButtonTest, AnItemWithoutHotIconIsFramedOnALightBackgroundWhenHovered)
{
    auto* toggle = new uw::BitmapToggleButton(frame);
    toggle->addItem(1, iconOfWidth(12));
    const wxImage hot = toggle->GetBitmapCurrent().ConvertToImage();
    ASSERT_TRUE(hot.IsOk());
    const auto at = [&hot](int x, int y)
    { return wxColour(hot.GetRed(x, y), hot.GetGreen(x, y), hot.GetBlue(x, y)); };
    EXPECT_EQ(at(0, 0), wxColour(0x33, 0x5E, 0xA8)) << "border";
    EXPECT_EQ(at(1, 1), wxColour(0xE2, 0xE5, 0xEE)) << "light background";
    EXPECT_EQ(at(5, 5), wxColour(0x40, 0x80, 0xC0)) << "the picture";
}

} // namespace
