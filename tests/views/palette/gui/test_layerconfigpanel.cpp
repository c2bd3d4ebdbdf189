/*
 * Checks the panel that edits how each log layer is drawn, the row model behind its list, and the
 * dialog around it. Panel and test share one Layers object: edits on the controls are read back
 * from it, and changes made to it directly must show on the controls. A counting event handler on
 * the same object shows when an edit really sent a change. The dialog tests add a settings store
 * held by the test application, to tell which way of closing saves the window's place.
 */
#include "palette_layerconfigdialog.h"
#include "palette_layerconfigpanel.h"

#include "log_file.h"
#include "log_layers.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_slider.h"

#include "ulvo_exception.h"

#include "scoped_settings_app.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>

#include <cstdlib>
#include <memory>

namespace
{

// Counts the change events the layers send. Tests compare against an earlier count, not against
// zero, as setting up may already have sent some.
struct ConfigEventCounter : ulvo::GuardedObject, ulvo::EventHandler<ryn::events::LayerConfigChanged>
{
    void handleEvent(const ryn::events::LayerConfigChanged&) override { ++count; }
    int count = 0;
};

class LayerConfigPanelTest : public ShownFrameFixture
{
protected:
    // The toolkit colours are installed before the panel is built. The frame then takes the
    // panel's best size, so its controls are laid out at full size.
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

    // Sets the row both as the selection and as its current index, the way a click on the row
    // would.
    void selectRow(int row)
    {
        const ulvo::ModelIndex index = panel->model().index(row, 0);
        ulvo::ModelSelection selection(index);
        selection.setCurrent(index);
        panel->grid().setSelection(selection);
    }

    // Declared first, so the application exists before the layers and the panel and goes after the
    // members below it.
    ScopedUlvoApp app;
    ryn::Layers layers{nullptr};
    ConfigEventCounter events;
    ryn::LayerConfigPanel* panel = nullptr;
};

// No layer has been added, yet there are eight rows with default values to edit. Fractions in the
// layers show as percent, so an opacity of 1.0 reads 100, while the line width is shown as it is.
TEST_F(LayerConfigPanelTest, StartsOnTheFirstLayerWithItsValues)
{
    EXPECT_EQ(panel->model().rowCount(), 8);
    EXPECT_EQ(panel->model().text(panel->model().index(7, 0), ulvo::RoleText), ulvo::String(L"Layer 8"));
    EXPECT_EQ(panel->currentRow(), 0);
    EXPECT_EQ(panel->colourModeBox().value(), ryn::LayerColourMode::Palette);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 100);
    EXPECT_EQ(panel->hue().slider->GetValue(), 0);
    EXPECT_EQ(panel->saturation().slider->GetValue(), 100);
    EXPECT_EQ(panel->value().edit->number(), 100);
    EXPECT_EQ(panel->lineWidth().slider->GetValue(), 1);

    // 0.29 × 100 falls just short of 29.
    layers.setSaturation(0, 0.29);
    // The percent is cut off, not rounded, so the slider shows 28.
    EXPECT_EQ(panel->saturation().slider->GetValue(), 28);

    selectRow(7);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 100);
    EXPECT_EQ(layers.getLineWidth(7), 1.0);
}

// Each control converts to the unit the layers store: 50 percent becomes 0.5, while a hue of -90
// and a width of 4 go through unchanged. Three real edits send three events.
TEST_F(LayerConfigPanelTest, EditsReachTheLayersOnlyWhenTheyChangeSomething)
{
    const int before = events.count;
    panel->opacity().slider->setValue(50);
    EXPECT_DOUBLE_EQ(layers.getAlpha(0), 0.5);
    panel->hue().slider->setValue(-90);
    EXPECT_DOUBLE_EQ(layers.getHueOffset(0), -90.0);
    panel->lineWidth().slider->setValue(4);
    EXPECT_DOUBLE_EQ(layers.getLineWidth(0), 4.0);
    EXPECT_EQ(events.count, before + 3);

    // The value already stored sends nothing.
    panel->onSaturationChanged(1.0);
    EXPECT_EQ(events.count, before + 3);

    // "MainLayer" is listed second but stores 2.
    ASSERT_TRUE(panel->colourModeBox().selectValue(ryn::LayerColourMode::MainLayer));
    // Selecting a value from code does not store it, so the handler is called as it would be after
    // a user's choice.
    panel->onColourModeChanged(panel->colourModeBox().value());
    EXPECT_EQ(int(layers.getColourMode(0)), 2);
    EXPECT_EQ(panel->colourModeBox().itemData(1), ryn::LayerColourMode::MainLayer);

    ulvo::gui::wx::SmartColour red(ulvo::gui::wx::Colour{255, 0, 0, 255});
    panel->onColourChanged(red);
    EXPECT_EQ(layers.getLayerColour(0).colour(), (ulvo::gui::wx::Colour{255, 0, 0, 255}));

    // A change made elsewhere shows at once.
    layers.setAlpha(0, 0.25);
    // Slider and number field show the same value, and both must follow.
    EXPECT_EQ(panel->opacity().slider->GetValue(), 25);
    EXPECT_EQ(panel->opacity().edit->number(), 25);
}

// Two panels on the same layers stay in step because each listens to the layers, not to the other
// panel. An edit of 35 in one is therefore seen in the other.
TEST_F(LayerConfigPanelTest, AnEditInAnotherPanelReloadsThisOne)
{
    auto* other = new ryn::LayerConfigPanel(frame, layers);
    other->opacity().slider->setValue(35);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 35);
    other->onColourChanged(ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{0, 0, 255, 255}));
    EXPECT_EQ(panel->colourPicker().colour().colour(), (ulvo::gui::wx::Colour{0, 0, 255, 255}));
    // A destroyed panel hears nothing more.
    other->Destroy();
    // Works off what the destruction left queued before the layers change again. The remaining
    // panel must still follow to 60, and nothing may be sent to the one that is gone.
    runPosted();
    layers.setAlpha(0, 0.6);
    EXPECT_EQ(panel->opacity().slider->GetValue(), 60);
}

// Rows follow the layer count when the panel is made, never fewer than eight.
TEST(LayerSetupModelTest, HasARowPerLayerButAtLeastEight)
{
    // The layers are given plain pointers, so this list owns the log files. It stands outside the
    // loop to outlive each Layers object made inside it.
    std::vector<ryn::LogFilePtr> files;
    // Covers none, fewer than eight, exactly eight and more. Three layers still give eight rows
    // ending in "Layer 8", and twelve give twelve ending in "Layer 12".
    for (const int layerCount : {0, 3, 8, 12})
    {
        ryn::Layers layers(nullptr);
        for (int i = 0; i < layerCount; ++i)
        {
            files.emplace_back(new ryn::LogFile(nullptr, nullptr));
            layers.addLayer(files.back().get(), -1);
        }
        ASSERT_EQ(int(layers.getActiveLayerCount()), layerCount);
        ryn::LayerSetupModel model(layers);
        EXPECT_EQ(model.rowCount(), std::max(8, layerCount)) << layerCount;
        EXPECT_EQ(model.text(model.index(model.rowCount() - 1, 0), ulvo::RoleText),
                  ulvo::String(L"Layer " + std::to_wstring(model.rowCount())));
    }
}

// Uses an application whose settings store can be read by the test, so it can see whether a
// placement was written.
class LayerConfigDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ulvo::gui::wx::installToolkitSystemColours();
    }

    ScopedSettingsApp app;
    ryn::Layers layers{nullptr};
};

// Both ways of closing only hide the window, and they differ in what they store. OK is tried
// first, while the store is still empty, so that a write by it would be noticed.
TEST_F(LayerConfigDialogTest, OpensOnTheFirstLayerAndStoresItsPlaceOnlyFromTheCloseBox)
{
    const ryn::LogFilePtr main(new ryn::LogFile(nullptr, nullptr));
    const ryn::LogFilePtr second(new ryn::LogFile(nullptr, nullptr));
    layers.addLayer(main.get(), -1);
    layers.addLayer(second.get(), -1);
    // The weak reference turns null if the window is destroyed, so the later checks tell a hidden
    // dialog from a deleted one.
    wxWeakRef<ryn::LayerConfigDialog> dialog(new ryn::LayerConfigDialog(frame, layers));
    EXPECT_EQ(dialog->GetTitle(), wxString(L"Layer Appearance"));
    ASSERT_EQ(dialog->geometrySettings().size(), 1u);
    EXPECT_EQ(dialog->geometrySettings()[0]->key(), ulvo::String(L"LayerConfigDialog/geometry"));
    dialog->Show();
    settle();
    EXPECT_EQ(dialog->panel().currentRow(), 0);
    EXPECT_EQ(dialog->panel().opacity().slider->GetValue(), 100);
    // A picture is written only when this variable names a file. The PNG handler is added if no
    // one has registered it yet, because saving fails without it.
    if (const char* shot = std::getenv("RYN_SHOT_LAYERDIALOG"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(dialog.get()).SaveFile(shot, wxBITMAP_TYPE_PNG);
    }

    // "&Ok" hides the window and leaves the settings alone.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog->okButton());
    // Sends the click straight through the button's handlers, so its effect is complete when the
    // call returns.
    dialog->okButton().GetEventHandler()->ProcessEvent(ok);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(app.store().values.empty());

    // The close box stores the placement and hides; the window stays for the next opening.
    dialog->Show();
    settle();
    // Close goes through the same close event as the title bar's button, which is the path that
    // stores the geometry.
    dialog->Close();
    runPosted();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(app.store().values.count(L"LayerConfigDialog/geometry"), 1u);
    dialog->Destroy();
    runPosted();
}

// With the application taken away first, building the dialog must fail with an exception rather
// than leave a half-working window.
TEST_F(LayerConfigDialogTest, NeedsTheApplication)
{
    app.reset();
    EXPECT_THROW(new ryn::LayerConfigDialog(frame, layers), ulvo::InternalException);
}

} // namespace
