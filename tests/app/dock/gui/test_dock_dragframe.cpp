#include "dock_dragframe.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

namespace
{

class DragFrameTest : public ShownFrameFixture
{
protected:
    void TearDown() override
    {
        destroyCurrentDragFrame();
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
    EXPECT_EQ(drag->GetPosition(), wxPoint(299, 199));

    destroyCurrentDragFrame();
    EXPECT_EQ(currentDragFrame(), nullptr);
    // Without a frame moving does nothing.
    moveDragFrame({10, 10});
}

} // namespace
