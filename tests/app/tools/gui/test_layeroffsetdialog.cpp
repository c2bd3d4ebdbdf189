/*
 * Drives the dialog that shifts a layer in time or distance, on a real frame with a project and a
 * loaded log. Values pass both ways: edits write to the layer, and a change made on the layer
 * shows up in the open dialog. The dialog is reached through LayerOffsetDialog::current(), while
 * the project keeps the index of the layer that can be dragged, or -1. Destroying a window takes
 * effect later, so the tests run the posted events before they check what is left.
 */
#include "tools_layeroffsetdialog.h"

#include "../../project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "log_layer.h"
#include "project_appproject.h"
#include "project_itemviews.h"

#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_radiobutton.h"

#include <wx/imagpng.h>

#include <cstdlib>

namespace
{

class LayerOffsetDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        // The layer appears only while GUI events are handled, so the test pumps them until it is
        // there.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getLayers().getLayer(0) != nullptr; }));
        layer = project.getLayers().getLayer(0);
        ASSERT_NE(layer, nullptr);
        project.offsetsChanged.connect(&receiver, [this](ryn::LogFile*) { ++offsetNotices; });
    }
    void TearDown() override
    {
        // A test may leave its dialog open. Destroying it and running the posted events here ends
        // it while the project and the layer still exist.
        if (LayerOffsetDialog* open = LayerOffsetDialog::current())
            open->Destroy();
        runPosted();
        project.offsetsChanged.disconnectReceiver(&receiver);
        ShownFrameFixture::TearDown();
    }

    LayerOffsetDialog* open() { return showLayerOffsetDialog(frame, &project, layer); }

    // As typed into the edit and confirmed.
    static void type(ulvo::gui::wx::SpinKnobEdit* edit, double value) { edit->setValue(value); }

    // Members are built in this order and destroyed in reverse, so the app outlives the windows
    // and the project, and the log folder outlives the project that reads from it.
    ScopedUlvoApp app;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
    ryn::Layer* layer = nullptr;
    int offsetNotices = 0;
    struct Receiver : ulvo::GuardedObject
    {
    } receiver;
};

TEST_F(LayerOffsetDialogTest, ShowsTheLayersOffsetInTheMatchingEdit)
{
    // The layer counts nanoseconds and the edit milliseconds: 1,500,000,000 / 1,000,000 = 1500.
    layer->setUserOffset(1500000000, 0.0);
    LayerOffsetDialog* dialog = open();
    EXPECT_EQ(dialog->GetTitle(), L"Set offset for Layer 1");
    EXPECT_TRUE(dialog->timeButton()->GetValue());
    EXPECT_DOUBLE_EQ(dialog->timeEdit()->value(), 1500.0);
    EXPECT_DOUBLE_EQ(dialog->distanceEdit()->value(), 0.0);
    EXPECT_FALSE(dialog->distanceEdit()->IsEnabled());

    layer->setUserOffset(0, -12.5);
    EXPECT_TRUE(dialog->distanceButton()->GetValue());
    EXPECT_DOUBLE_EQ(dialog->distanceEdit()->value(), -12.5);
    EXPECT_FALSE(dialog->timeEdit()->IsEnabled());
    // Choosing time writes the time edit's value and no distance.
    dialog->timeButton()->SetValue(true);
    // Setting a wx radio button from code raises no event, so the click is triggered by hand to
    // make the dialog act on it.
    dialog->timeButton()->clicked();
    EXPECT_EQ(layer->getUserTimeOffset(), 0);
    EXPECT_EQ(layer->getUserDistanceOffset(), 0.0);
    EXPECT_TRUE(dialog->timeEdit()->IsEnabled());
    if (const char* folder = std::getenv("RYN_SHOT_DIR"))
    {
        settle();
        // wxImage takes ownership of the handler; the lookup avoids adding a second one.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(dialog).SaveFile(wxString(folder) + "/layer_offset.png", wxBITMAP_TYPE_PNG);
    }
}

TEST_F(LayerOffsetDialogTest, TypedMillisecondsBecomeRoundedNanoseconds)
{
    LayerOffsetDialog* dialog = open();
    const struct
    {
        double typed;
        // Results are whole microseconds, rounded to the nearest: 0.0004 ms is 400 ns and becomes
        // 0, and -0.0006 ms is -600 ns and becomes -1000. Starting with 2.5 makes the following 0
        // a real change.
        std::int64_t nanoseconds;
    } cases[] = {{2.5, 2500000}, {0.0004, 0}, {-0.0006, -1000}, {-0.009, -9000}};
    for (const auto& item : cases)
    {
        type(dialog->timeEdit(), item.typed);
        EXPECT_EQ(layer->getUserTimeOffset(), item.nanoseconds) << item.typed;
    }
}

TEST_F(LayerOffsetDialogTest, ResetWithoutAnOffsetNotifiesNothing)
{
    LayerOffsetDialog* dialog = open();
    const int before = offsetNotices;
    dialog->resetOffset();
    EXPECT_EQ(offsetNotices, before);
    type(dialog->timeEdit(), 20.0);
    EXPECT_GT(offsetNotices, before);
    dialog->resetOffset();
    EXPECT_EQ(layer->getUserTimeOffset(), 0);
    EXPECT_DOUBLE_EQ(dialog->timeEdit()->value(), 0.0);
}

TEST_F(LayerOffsetDialogTest, OneDialogAtATimeAndTheDragLayerFollowsIt)
{
    LayerOffsetDialog* first = open();
    EXPECT_EQ(project.offsetDragLayer(), 0);
    LayerOffsetDialog* second = open();
    EXPECT_NE(first, second);
    EXPECT_EQ(LayerOffsetDialog::current(), second);
    // The replaced one goes after the current event and leaves the layer to the newer one.
    runPosted();
    // Had the first dialog cleared the drag layer on its way out, this would be -1.
    EXPECT_EQ(project.offsetDragLayer(), 0);
    second->Destroy();
    runPosted();
    EXPECT_EQ(LayerOffsetDialog::current(), nullptr);
    EXPECT_EQ(project.offsetDragLayer(), -1);
}

TEST_F(LayerOffsetDialogTest, ClosingTheLayersLogEndsTheDialog)
{
    // The guarded pointer turns null when the dialog dies; a raw one could not be tested for that.
    const ulvo::GuardedPtr<LayerOffsetDialog> dialog(open());
    project.closeLogFile(layer->getLogFile());
    runPosted();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog; }));
    EXPECT_EQ(LayerOffsetDialog::current(), nullptr);
    EXPECT_EQ(project.offsetDragLayer(), -1);
}

TEST_F(LayerOffsetDialogTest, TheProjectTreeEntryOpensIt)
{
    registerLayerOffsetDialog();
    ASSERT_TRUE(projectItemViews().editLayerOffset);
    projectItemViews().editLayerOffset(project, 0);
    ASSERT_NE(LayerOffsetDialog::current(), nullptr);
    EXPECT_EQ(LayerOffsetDialog::current()->layer(), layer);
    // The hook is shared by the whole process, so it is cleared to keep it out of later tests.
    projectItemViews().editLayerOffset = nullptr;
}

} // namespace
