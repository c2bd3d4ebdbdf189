/*
 * Builds a pane's drag frame with and without a forced compositor and checks its size, mode,
 * colour and how it follows the pointer. Each test puts a frame into the shared current slot with
 * setCurrentDragFrame, reads it back through currentDragFrame and, in most cases, moves it with
 * moveDragFrame. The slot and the compositing override outlive a test, so the fixture clears both.
 */
#include "dock_dragframe.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

namespace
{

class DragFrameTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        // Goes first, while the frame passed to paneDragFrame still exists. The first test has
        // already emptied the slot, so this call also runs with no current frame.
        destroyCurrentDragFrame();
        forceDockOverlayCompositing(std::nullopt);
        ShownFrameFixture::TearDown();
    }
};

TEST_F(DragFrameTest, APaneFrameIsAtLeast150By20AndFollowsThePointer)
{
    setCurrentDragFrame(paneDragFrame(frame, L"x", {}));
    DragFrame* drag = currentDragFrame();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->GetName(), "DragFrame");
    EXPECT_GE(drag->GetSize().x, 150);
    EXPECT_GE(drag->GetSize().y, 20);
    EXPECT_FALSE(drag->AcceptsFocus());

    moveDragFrame({300, 200});
    EXPECT_TRUE(drag->IsShown());
    // The corner lands one pixel left of and above the pointer: (300, 200) gives (299, 199).
    EXPECT_EQ(drag->GetPosition(), wxPoint(299, 199));

    destroyCurrentDragFrame();
    EXPECT_EQ(currentDragFrame(), nullptr);
    // Without a frame moving does nothing.
    moveDragFrame({10, 10});
}

TEST_F(DragFrameTest, WithoutACompositorItIsAnOutlineOfItsContentInTheHintColour)
{
    forceDockOverlayCompositing(false);
    setCurrentDragFrame(paneDragFrame(frame, L"Lap times", {}));
    DragFrame* drag = currentDragFrame();
    ASSERT_TRUE(drag && drag->content());
    EXPECT_EQ(drag->mode(), DockOverlayMode::Ring);
    EXPECT_EQ(drag->colour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    EXPECT_FALSE(drag->content()->IsShown());
    EXPECT_EQ(drag->GetSize(), drag->content()->GetSize());
    EXPECT_GE(drag->GetSize().x, 150);

    moveDragFrame({300, 200});
    EXPECT_TRUE(drag->IsShown());
    EXPECT_FALSE(drag->AcceptsFocus());
}

TEST_F(DragFrameTest, WithACompositorItShowsItsContentThreeQuartersOpaque)
{
    forceDockOverlayCompositing(true);
    setCurrentDragFrame(paneDragFrame(frame, L"Lap times", {}));
    DragFrame* drag = currentDragFrame();
    ASSERT_TRUE(drag && drag->content());
    EXPECT_EQ(drag->mode(), DockOverlayMode::Translucent);
    // Three quarters of 255 is 191.25, cut to 191.
    EXPECT_EQ(drag->alpha(), 191);
    EXPECT_TRUE(drag->content()->IsShown());
    EXPECT_GE(drag->GetSize().x, drag->content()->GetSize().x);
}

} // namespace
