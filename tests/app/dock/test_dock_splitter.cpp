#include "dock_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using docktest::FakeSash;
using docktest::TestPane;
using docktest::TestPanel;

// A splitter of the given size in a panel that makes 4-pixel sashes, holding `first` alone.
struct SplitterInPanel
{
    SplitterInPanel(int width, int height, DockComponent* first)
    {
        panel->setChild(splitter.get());
        splitter->setRect(0, 0, width, height, 0);
        splitter->setChild(first);
    }

    DockSplitter& operator*() const { return *static_cast<DockSplitter*>(splitter.get()); }
    DockSplitter* operator->() const { return static_cast<DockSplitter*>(splitter.get()); }

    DockComponentRef panel{new TestPanel()};
    DockComponentRef splitter{new DockSplitter()};
};

DockComponentRef paneWith(int priority, int bestWidth, int bestHeight)
{
    DockComponentRef pane(new TestPane());
    pane->setPriority(priority);
    pane->horz().best = bestWidth;
    pane->vert().best = bestHeight;
    return pane;
}

TEST(DockSplitterTest, OneChildTakesTheWholeRectangleWithoutSash)
{
    DockComponentRef pane = paneWith(0, -1, -1);
    SplitterInPanel splitter(300, 200, pane.get());
    EXPECT_EQ(pane->rect(), wxRect(0, 0, 300, 200));
    EXPECT_EQ(splitter->sash(), nullptr);
}

TEST(DockSplitterTest, NewWindowBesideTheDocumentStartsAtItsBestWidth)
{
    DockComponentRef document = paneWith(1, -1, -1);
    DockComponentRef window = paneWith(0, 150, -1);
    SplitterInPanel splitter(1000, 600, document.get());
    ASSERT_TRUE(splitter->insert(window.get(), DockPositionRight));
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.85);
    EXPECT_EQ(document->rect(), wxRect(0, 0, 846, 600));
    EXPECT_EQ(window->rect(), wxRect(850, 0, 150, 600));
    ASSERT_NE(docktest::fakeSash(*splitter), nullptr);
    EXPECT_EQ(docktest::fakeSash(*splitter)->rect, wxRect(846, 0, 4, 600));
    EXPECT_TRUE(docktest::fakeSash(*splitter)->shown);

    // Widening gives everything to the document, which ranks higher.
    splitter->setRect(0, 0, 1200, 600, 0);
    EXPECT_EQ(document->rect().width, 1046);
    EXPECT_EQ(window->rect(), wxRect(1050, 0, 150, 600));
}

TEST(DockSplitterTest, NewWindowWithoutPreferredSizeKeepsItsHalf)
{
    DockComponentRef document = paneWith(1, -1, -1);
    DockComponentRef window = paneWith(0, -1, -1);
    SplitterInPanel splitter(1000, 600, document.get());
    ASSERT_TRUE(splitter->insert(window.get(), DockPositionRight));
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.5);
    EXPECT_EQ(document->rect(), wxRect(0, 0, 498, 600));
    EXPECT_EQ(window->rect(), wxRect(502, 0, 498, 600));
}

TEST(DockSplitterTest, InsertHalvesAlongTheOldOrientation)
{
    DockComponentRef document = paneWith(1, -1, -1);
    DockComponentRef window = paneWith(0, -1, 150);
    SplitterInPanel splitter(1000, 604, document.get());
    ASSERT_TRUE(splitter->insert(window.get(), DockPositionTop));
    EXPECT_EQ(splitter->orientation(), DockSplitter::Vertical);
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.15);
    EXPECT_EQ(window->rect(), wxRect(0, 0, 1000, 90));
    EXPECT_EQ(document->rect(), wxRect(0, 94, 1000, 510));
}

TEST(DockSplitterTest, EqualPanesShareByProportion)
{
    DockComponentRef a = paneWith(0, -1, -1);
    DockComponentRef b = paneWith(0, -1, -1);
    SplitterInPanel splitter(807, 100, a.get());
    ASSERT_TRUE(splitter->insert(b.get(), DockPositionLeft));
    EXPECT_EQ(b->rect().width, 401);
    EXPECT_EQ(a->rect().width, 402);
    splitter->setLengths(1, 3);
    EXPECT_EQ(b->rect().width, 200);
    EXPECT_EQ(a->rect().width, 603);
    EXPECT_FALSE(splitter->insert(paneWith(0, -1, -1).get(), DockPositionRight));
}

// Pairs whose quotient, multiplied back, falls just short of the first length.
TEST(DockSplitterTest, LengthsSetAsAPairComeBackExactly)
{
    const DockLengths cases[] = {{15, 7}, {13, 10}, {31, 8}, {23, 20}, {700, 296}};
    for (const DockLengths& c : cases)
    {
        DockComponentRef a = paneWith(0, -1, -1);
        DockComponentRef b = paneWith(0, -1, -1);
        SplitterInPanel splitter(c.first + c.second + kDockSashThickness, 50, a.get());
        splitter->insert(b.get(), DockPositionRight);
        splitter->setLengths(c.first, c.second);
        EXPECT_EQ(a->rect().width, c.first) << c.first << "+" << c.second;
        EXPECT_EQ(b->rect().width, c.second) << c.first << "+" << c.second;
    }
    // A sash released at a minimum gives that pane exactly its minimum.
    DockComponentRef a = paneWith(0, -1, -1);
    DockComponentRef b = paneWith(0, -1, -1);
    a->horz().min = 15;
    SplitterInPanel splitter(26, 50, a.get());
    splitter->insert(b.get(), DockPositionRight);
    splitter->sashMoved({0, 2000});
    EXPECT_EQ(a->rect().width, 15);
}

TEST(DockSplitterTest, MinimumsThatCannotBothBeMetLetTheSecondPaneGiveWay)
{
    struct Case
    {
        DockLengths from, expected;
    };
    const Case cases[] = {{{200, 200}, {300, 100}}, {{350, 50}, {100, 300}}, {{-20, 420}, {300, 100}}};
    for (const Case& c : cases)
        EXPECT_EQ(clampDockLengths(400, c.from, 300, 300, true), c.expected) << c.from.first;
    // One pane hidden: no minimum applies, only the available length.
    EXPECT_EQ(clampDockLengths(400, {-5, 500}, 300, 300, false), (DockLengths{0, 400}));
    EXPECT_EQ(clampDockLengths(400, {500, 0}, -1, -1, true), (DockLengths{400, 0}));
}

TEST(DockSplitterTest, SashStaysBetweenTheMinimums)
{
    // A splitter from 10 to 510 with minimums of 100 and 50 and a 4-pixel sash.
    struct Case
    {
        int coordinate, expected;
    };
    const Case cases[] = {{-50, 110}, {110, 110}, {111, 111}, {300, 300}, {456, 456}, {457, 456}, {900, 456}};
    for (const Case& c : cases)
        EXPECT_EQ(limitDockSashCoordinate(c.coordinate, 10, 500, 100, 50, 4), c.expected) << c.coordinate;
    EXPECT_EQ(limitDockSashCoordinate(-50, 10, 500, -1, -1, 4), 10);
    EXPECT_EQ(limitDockSashCoordinate(900, 10, 500, -1, -1, 4), 506);
}

TEST(DockSplitterTest, DraggedSashStopsAtTheFirstMinimumAndKeepsTheOtherCoordinate)
{
    DockComponentRef a = paneWith(0, -1, -1);
    DockComponentRef b = paneWith(0, -1, -1);
    a->horz().min = 100;
    SplitterInPanel splitter(600, 300, a.get());
    splitter->insert(b.get(), DockPositionRight);
    FakeSash* sash = docktest::fakeSash(*splitter);
    ASSERT_NE(sash, nullptr);
    // Screen points: the fake host window lies at (1000, 2000).
    EXPECT_EQ(splitter->limitSashPosition({1030, 2077}), wxPoint(1100, 2077));
    splitter->sashMoved({1030, 2077});
    EXPECT_EQ(a->rect().width, 100);
    EXPECT_EQ(b->rect(), wxRect(104, 0, 496, 300));
}

TEST(DockSplitterTest, LengthsAlwaysFillTheSplitter)
{
    std::mt19937 random(33);
    std::uniform_int_distribution<int> extent(6, 3000);
    std::uniform_int_distribution<int> minimum(-1, 800);
    std::uniform_int_distribution<int> priority(0, 2);
    std::uniform_int_distribution<int> mode(0, 3);
    for (int round = 0; round < 300; ++round)
    {
        DockComponentRef a = paneWith(priority(random), -1, -1);
        DockComponentRef b = paneWith(priority(random), -1, -1);
        a->horz().min = minimum(random);
        b->horz().min = minimum(random);
        SplitterInPanel splitter(extent(random), 50, a.get());
        splitter->insert(b.get(), DockPositionRight);
        for (int step = 0; step < 5; ++step)
        {
            const int width = extent(random);
            splitter->setRect(extent(random) % 7, 0, width, 50, mode(random));
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step << " width " << width);
            EXPECT_GE(splitter->size1(), 0);
            EXPECT_GE(splitter->size2(), 0);
            EXPECT_EQ(splitter->size1() + splitter->sashThickness() + splitter->size2(), width);
        }
    }
}

TEST(DockSplitterTest, HidesWhenBothChildrenHideAndReturnsWithOne)
{
    DockComponentRef a = paneWith(0, -1, -1);
    DockComponentRef b = paneWith(0, -1, -1);
    SplitterInPanel splitter(400, 300, a.get());
    splitter->insert(b.get(), DockPositionBottom);
    splitter->setState(DockState::Floating);
    a->setState(DockState::Hidden);
    b->setState(DockState::Hidden);
    splitter->updateSizeLimits();
    EXPECT_EQ(splitter->state(), DockState::Hidden);
    EXPECT_FALSE(docktest::fakeSash(*splitter)->shown);
    a->setState(DockState::Docked);
    splitter->updateSizeLimits();
    EXPECT_EQ(splitter->state(), DockState::Floating);
}

TEST(DockSplitterTest, SizeLimitsAddAlongTheAxisAndTakeTheLargerAcross)
{
    DockComponentRef a = paneWith(1, 200, 50);
    DockComponentRef b = paneWith(0, 100, 80);
    a->horz().min = 60;
    a->vert().min = 30;
    b->horz().min = 40;
    b->vert().min = 70;
    SplitterInPanel splitter(400, 300, a.get());
    splitter->insert(b.get(), DockPositionRight);
    splitter->updateSizeLimits();
    EXPECT_EQ(splitter->horz().min, 60 + 4 + 40);
    EXPECT_EQ(splitter->horz().best, 200 + 100);
    EXPECT_EQ(splitter->horz().max, 3000 + 4);
    EXPECT_EQ(splitter->vert().min, 70);
    EXPECT_EQ(splitter->vert().best, 80);
    EXPECT_EQ(splitter->priority(), 1);
}

TEST(DockSplitterTest, HitTestingFindsEitherChild)
{
    DockComponentRef a = paneWith(0, -1, -1);
    DockComponentRef b = paneWith(0, -1, -1);
    SplitterInPanel splitter(400, 300, a.get());
    ASSERT_TRUE(splitter->insert(b.get(), DockPositionRight));
    EXPECT_EQ(splitter->componentAt(10, 10, nullptr), a.get());
    EXPECT_EQ(splitter->componentAt(390, 10, nullptr), b.get());
    EXPECT_EQ(splitter->componentAt(10, 10, a.get()), nullptr);
    EXPECT_EQ(splitter->componentAt(390, 10, a.get()), b.get());
    EXPECT_EQ(splitter->componentAt(390, 10, &*splitter), nullptr);
    a->setState(DockState::AutoHide);
    EXPECT_EQ(splitter->componentAt(390, 10, nullptr), b.get());
}

TEST(DockSplitterTest, PruneFoldsASplitterWithOneChildIntoItsParent)
{
    DockComponentRef a = paneWith(0, -1, -1);
    SplitterInPanel splitter(400, 300, a.get());
    auto* panel = static_cast<TestPanel*>(splitter.panel.get());
    DockSplitter* folded = &*splitter;
    splitter.splitter.reset();
    panel->prune();
    folded->prune();
    EXPECT_EQ(panel->root.get(), a.get());
    EXPECT_EQ(a->parent(), panel);
}

} // namespace
