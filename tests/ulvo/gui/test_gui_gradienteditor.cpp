/*
 * Drives a gradient editor with made-up mouse events and checks which node is hit, how a drag
 * moves nodes and mid points, and where nodes are added or deleted. Each test loads a gradient,
 * sends press, move and release events through mouse(), then reads the positions, the selection
 * and the drag target back from the editor. Nodes are numbered by position with the ends included,
 * so a gradient with one inner stop has that stop at index 1. Pixel positions are derived from the
 * editor's own geometry and not written as fixed numbers.
 */
#include "ulvo_gui_wx_gradienteditor.h"

#include "shown_frame_fixture.h"

#include <cmath>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// Black at 0 and white at 1, with a red stop at each given position. Equal positions are allowed
// and give separate stops.
uw::Gradient gradientWithStops(const std::vector<double>& inner)
{
    uw::Gradient gradient(uw::Gradient::Stop(uw::SmartColour(*wxBLACK), 0.5),
                          uw::Gradient::Stop(uw::SmartColour(*wxWHITE), 0.5));
    for (double position : inner)
        gradient.addStop(uw::Gradient::Stop(uw::SmartColour(*wxRED), 0.5), position);
    return gradient;
}

class GradientEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        editor = new uw::GradientEditor(frame);
        editor->SetSize(0, 0, 308, 60);
        editor->setControlsChanged([this] { ++refreshes; });
    }
    // A failed assertion can end a test in the middle of a drag. The mouse is released first,
    // since a window must not be destroyed while it holds the capture.
    void TearDown() override
    {
        if (editor->HasCapture())
            editor->ReleaseMouse();
        ShownFrameFixture::TearDown();
    }

    // Hands the event straight to the editor, so no real pointer is needed. The left button counts
    // as held unless the event is a release or the caller says otherwise, which makes a move event
    // a drag.
    void mouse(wxEventType type, int x, bool down = true)
    {
        wxMouseEvent event(type);
        event.SetEventObject(editor);
        event.SetPosition(wxPoint(x, markerY()));
        event.m_leftDown = down && type != wxEVT_LEFT_UP;
        editor->ProcessWindowEvent(event);
    }
    // Inside the rectangle part of the markers.
    int markerY() const { return editor->bandRect().GetBottom() - 2; }
    // Rounds down to a whole pixel, so a position taken back from it can be off by up to one
    // pixel.
    int xOf(double position) const { return int(std::floor(editor->xOfPosition(position))); }
    std::vector<double> positions() const
    {
        std::vector<double> all;
        for (int i = 0; i < editor->gradient().stopCount(); ++i)
            all.push_back(editor->gradient().stopPosition(i));
        return all;
    }

    uw::GradientEditor* editor = nullptr;
    int refreshes = 0;
};

TEST_F(GradientEditorTest, ANewEditorHasTheTwoEndNodes)
{
    EXPECT_EQ(positions(), (std::vector<double>{0, 1}));
    EXPECT_EQ(editor->selection(), 0);
    EXPECT_EQ(editor->hitTest(wxPoint(xOf(0), markerY())), 0);
    // The end markers reach past the band, where nothing is hit.
    EXPECT_EQ(editor->hitTest(wxPoint(xOf(1) - 2, markerY())), 1);
    EXPECT_EQ(editor->hitTest(wxPoint(xOf(1) + 2, markerY())), uw::GradientEditor::kNone);
    EXPECT_EQ(editor->hitTest(wxPoint(xOf(0.5), markerY())), uw::GradientEditor::kNone);
    EXPECT_EQ(editor->hitTest(wxPoint(xOf(0), 2)), uw::GradientEditor::kNone) << "above the band";
    // The first node is selected and is an end of the gradient, so deleting it does nothing.
    editor->deleteNode();
    EXPECT_EQ(positions().size(), 2u);
}

TEST_F(GradientEditorTest, AGrabWithoutMovementKeepsTheNodeWhereverItIsGrabbed)
{
    editor->setGradient(gradientWithStops({0.3}));
    const double before = editor->gradient().stopPosition(1);
    // A marker is several pixels wide and is rarely grabbed at its exact centre. The drag has to
    // keep the distance between pointer and node, or the node would jump by up to two pixels at
    // the first move event.
    for (int offset : {-2, 0, 2})
    {
        mouse(wxEVT_LEFT_DOWN, xOf(before) + offset);
        ASSERT_EQ(editor->dragTarget(), 1) << offset;
        mouse(wxEVT_MOTION, xOf(before) + offset);
        mouse(wxEVT_LEFT_UP, xOf(before) + offset, false);
        EXPECT_EQ(editor->gradient().stopPosition(1), before) << offset;
        EXPECT_EQ(editor->dragTarget(), uw::GradientEditor::kNone);
    }
    mouse(wxEVT_LEFT_DOWN, xOf(before) + 2);
    // The pointer moves by 30 pixels from where it grabbed, so the node moves by 30 divided by the
    // band's width. The 2 pixels of the grab do not count.
    mouse(wxEVT_MOTION, xOf(before) + 2 + 30);
    EXPECT_DOUBLE_EQ(editor->gradient().stopPosition(1), before + 30.0 / editor->bandRect().width);
    mouse(wxEVT_LEFT_UP, 0, false);
}

TEST_F(GradientEditorTest, DraggingPastANeighbourResortsAndTheSelectionFollows)
{
    editor->setGradient(gradientWithStops({0.3, 0.6}));
    mouse(wxEVT_LEFT_DOWN, xOf(0.3));
    EXPECT_EQ(editor->selection(), 1);
    // The node from 0.3 passes the one at 0.6, so the two swap places and the dragged one becomes
    // index 2. Selection and drag target have to follow, or the next move event would carry off
    // the other node.
    mouse(wxEVT_MOTION, xOf(0.8));
    EXPECT_EQ(editor->selection(), 2);
    EXPECT_EQ(editor->dragTarget(), 2);
    EXPECT_DOUBLE_EQ(positions()[1], 0.6);
    EXPECT_NEAR(positions()[2], 0.8, 1.0 / editor->bandRect().width);
    // Far beyond the band the node stops at 1.0, on the spot of the end node. Both are kept, which
    // is why the count stays at four.
    mouse(wxEVT_MOTION, 5000);
    EXPECT_EQ(positions()[2], 1.0) << "clamped to the end";
    EXPECT_EQ(positions().size(), 4u);
    mouse(wxEVT_LEFT_UP, 0, false);
    EXPECT_GT(refreshes, 0);
}

TEST_F(GradientEditorTest, MidPointHandleIsClampedAndCoincidentNodesAreSafe)
{
    editor->setGradient(gradientWithStops({0.5}));
    editor->select(0);
    // With node 0 selected the handle belongs to the segment from 0 to 0.5. It is pressed at half
    // the height of the band, away from the markers, which is why mouse() with its fixed height is
    // not used for the press.
    const int handle = int(std::floor(editor->xOfPosition(editor->handlePosition())));
    const int handleY = editor->bandRect().y + editor->bandRect().height / 2;
    EXPECT_EQ(editor->hitTest(wxPoint(handle, handleY)), uw::GradientEditor::kMidPointHandle);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(handle, handleY));
    press.m_leftDown = true;
    editor->ProcessWindowEvent(press);
    ASSERT_EQ(editor->dragTarget(), uw::GradientEditor::kMidPointHandle);
    EXPECT_EQ(editor->selection(), 0) << "the handle keeps the selection";
    mouse(wxEVT_MOTION, handle);
    EXPECT_DOUBLE_EQ(editor->gradient().stopMidpoint(0), 0.5)
        << "a grab without movement keeps the mid point";
    // The mid point value runs against the pointer: far to the left gives 0.99 and far to the
    // right 0.01. It stops short of 0 and 1.
    mouse(wxEVT_MOTION, -1000);
    EXPECT_DOUBLE_EQ(editor->gradient().stopMidpoint(0), 0.99);
    mouse(wxEVT_MOTION, 5000);
    EXPECT_DOUBLE_EQ(editor->gradient().stopMidpoint(0), 0.01);
    mouse(wxEVT_LEFT_UP, 0, false);

    // Two nodes on one spot: no segment to drag along, and the colours stay defined.
    editor->setGradient(gradientWithStops({0.5, 0.5}));
    editor->select(1);
    // Gives the segment of zero length a mid point other than 0.5, so that the colours below are
    // computed with it.
    editor->gradient().setStopMidpoint(1, 0.3);
    mouse(wxEVT_LEFT_DOWN, xOf(0.5));
    const int target = editor->dragTarget();
    mouse(wxEVT_LEFT_UP, 0, false);
    // Both nodes lie under the pointer and either may be grabbed, but it has to be one of them and
    // not the handle between them.
    EXPECT_TRUE(target == 1 || target == 2);
    for (double x : {0.49, 0.5, 0.51})
    {
        const uw::Colour colour = editor->gradient().colourAt(x);
        EXPECT_TRUE(colour.alpha == 255) << x;
    }
}

TEST_F(GradientEditorTest, AddedNodesGoBeforeTheSelectionWithTheColourThere)
{
    editor->setGradient(gradientWithStops({0.4}));
    // Nothing lies before the first node, so here the new one goes after it: halfway between 0 and
    // 0.4 is 0.2, and it is selected as index 1.
    editor->select(0);
    editor->addNode();
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.2, 0.4, 1}));
    EXPECT_EQ(editor->selection(), 1);
    // The expected colour comes from a fresh gradient without the added node, so adding a node
    // must not change the colour at that place.
    EXPECT_EQ(editor->gradient().stopColour(1).colour(),
              uw::Gradient(gradientWithStops({0.4})).colourAt(0.2));
    // The last node is at 1, so the new one goes before it, at (0.4 + 1) / 2 = 0.7, and takes over
    // index 3.
    editor->select(3);
    editor->addNode();
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.2, 0.4, 0.7, 1}));
    EXPECT_EQ(editor->selection(), 3);
    // Deletes the node just added, as adding left it selected.
    editor->deleteNode();
    EXPECT_EQ(positions(), (std::vector<double>{0, 0.2, 0.4, 1}));
    editor->select(3);
    editor->deleteNode();
    EXPECT_EQ(positions().size(), 4u) << "the last node stays";
}

} // namespace
