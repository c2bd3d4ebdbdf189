#include "palette_layerconfigpanel.h"

#include "log_layers.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_slider.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

namespace
{

struct ConfigEventCounter : ulvo::GuardedObject, ulvo::EventHandler<ryn::events::LayerConfigChanged>
{
    void handleEvent(const ryn::events::LayerConfigChanged&) override { ++count; }
    int count = 0;
};

class LayerConfigPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
        layers.addEventHandler(&events);
        panel = new ryn::LayerConfigPanel(frame, layers);
        frame->SetClientSize(panel->GetBestSize());
        panel->SetSize(frame->GetClientSize());
        settle();
    }

    void selectRow(int row)
    {
        const ulvo::ModelIndex index = panel->model().index(row, 0);
        ulvo::ModelSelection selection(index);
        selection.setCurrent(index);
        panel->grid().setSelection(selection);
    }

    ScopedUlvoApp app;
    ryn::Layers layers{nullptr};
    ConfigEventCounter events;
    ryn::LayerConfigPanel* panel = nullptr;
};

TEST_F(LayerConfigPanelTest, StartsOnTheSecondLayerWithItsValues)
{
    EXPECT_EQ(panel->model().rowCount(), 8);
    EXPECT_EQ(panel->model().text(panel->model().index(7, 0), ulvo::RoleText), ulvo::String(L"Layer 8"));
    EXPECT_EQ(panel->currentRow(), 1);
    EXPECT_EQ(panel->colourModeBox().value(), ryn::LayerColourMode::Fixed);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 80);
    EXPECT_EQ(panel->hue().slider->GetValue(), 0);
    EXPECT_EQ(panel->saturation().slider->GetValue(), 100);
    EXPECT_EQ(panel->value().edit->number(), 100);
    EXPECT_EQ(panel->lineWidth().slider->GetValue(), 1);

    // 0.29 × 100 falls just short of 29.
    layers.setSaturation(1, 0.29);
    EXPECT_EQ(panel->saturation().slider->GetValue(), 28);

    selectRow(7);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 100);
    EXPECT_EQ(layers.getLineWidth(7), 1.0);
}

TEST_F(LayerConfigPanelTest, EditsReachTheLayersOnlyWhenTheyChangeSomething)
{
    const int before = events.count;
    panel->opacity().slider->setValue(50);
    EXPECT_DOUBLE_EQ(layers.getAlpha(1), 0.5);
    panel->hue().slider->setValue(-90);
    EXPECT_DOUBLE_EQ(layers.getHueOffset(1), -90.0);
    panel->lineWidth().slider->setValue(4);
    EXPECT_DOUBLE_EQ(layers.getLineWidth(1), 4.0);
    EXPECT_EQ(events.count, before + 3);

    // The value already stored sends nothing.
    panel->onSaturationChanged(1.0);
    EXPECT_EQ(events.count, before + 3);

    // "MainLayer" is listed second but stores 2.
    ASSERT_TRUE(panel->colourModeBox().selectValue(ryn::LayerColourMode::MainLayer));
    panel->onColourModeChanged(panel->colourModeBox().value());
    EXPECT_EQ(int(layers.getColourMode(1)), 2);
    EXPECT_EQ(panel->colourModeBox().itemData(1), ryn::LayerColourMode::MainLayer);

    ulvo::gui::wx::SmartColour red(ulvo::gui::wx::Colour{255, 0, 0, 255});
    panel->onColourChanged(red);
    EXPECT_EQ(layers.getLayerColour(1).colour(), (ulvo::gui::wx::Colour{255, 0, 0, 255}));

    // A change made elsewhere shows at once.
    layers.setAlpha(1, 0.25);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 25);
    EXPECT_EQ(panel->opacity().edit->number(), 25);
}

} // namespace
