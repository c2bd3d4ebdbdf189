/*
 * Checks that AnchorLayout refuses cyclic links, turns coordinates into distances and survives an
 * archive round trip. Each AnchoredTestItem brings a name, a rectangle and its own layout, and
 * anchorTo builds the anchors set on it. An anchor without a target is measured from the
 * container, one with a target from that item's rectangle.
 */
#include "anchored_test_item.h"
#include "ulvo_anchorlayout.h"
#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using ulvo::testing::AnchoredTestItem;

// The distance of 7 matches no expected result, so a computed distance can't be confused with the
// starting one.
ulvo::AnchorLayout::Anchor anchorTo(int side, ulvo::IAnchorLayoutItem* target)
{
    ulvo::AnchorLayout::Anchor anchor;
    anchor.side = side;
    anchor.target = target;
    anchor.enabled = true;
    anchor.distance = 7;
    return anchor;
}

} // namespace

TEST(AnchorLayout, AnchorsThatWouldCloseACycleAreRefused)
{
    AnchoredTestItem a("a", {}), b("b", {}), c("c", {});
    using Layout = ulvo::AnchorLayout;
    ASSERT_TRUE(a.anchorLayout().canSetAnchor(anchorTo(Layout::Left, &b)));
    // Builds the chain a to b to c, on different sides; the side plays no part in what counts as a
    // cycle.
    a.anchorLayout().setAnchor(anchorTo(Layout::Left, &b));
    b.anchorLayout().setAnchor(anchorTo(Layout::Top, &c));
    // Disabled anchors count too.
    auto back = anchorTo(Layout::Right, &a);
    back.enabled = false;
    EXPECT_FALSE(c.anchorLayout().canSetAnchor(back));
    // An item anchored to itself is the shortest cycle.
    EXPECT_FALSE(a.anchorLayout().canSetAnchor(anchorTo(Layout::Bottom, &a)));
    // canSetAnchor only asks, so c's right anchor still has no target after the refusal.
    EXPECT_EQ(nullptr, c.anchorLayout().anchor(Layout::Right)->target.get());
    EXPECT_FALSE(c.anchorLayout().hasCycle());
    EXPECT_TRUE(c.anchorLayout().canSetAnchor(anchorTo(Layout::Right, nullptr)));
    EXPECT_FALSE(a.anchorLayout().canSetAnchor(anchorTo(5, nullptr)));
    EXPECT_EQ(nullptr, a.anchorLayout().anchor(5));
}

TEST(AnchorLayout, DistancesFromTheContainerOrATarget)
{
    using Layout = ulvo::AnchorLayout;
    // Left, top, width, height. The last pixels are 110 and 70, so the spans that relative
    // distances divide by are 100 and 50.
    const ulvo::AnchorRect container{10, 20, 101, 51};
    AnchoredTestItem target("t", {30, 40, 20, 10});
    AnchoredTestItem item("i", {});
    Layout& layout = item.anchorLayout();
    const struct
    {
        int side;
        bool toTarget;
        bool relative;
        int coordinate;
        double distance;
    } cases[] = {
        {Layout::Left, false, false, 15, 5},  {Layout::Right, false, false, 100, 10},
        {Layout::Top, false, false, 25, 5},   {Layout::Bottom, false, false, 60, 10},
        {Layout::Left, true, false, 55, 5},   {Layout::Right, true, false, 20, 9},
        {Layout::Top, true, false, 55, 5},    {Layout::Bottom, true, false, 30, 9},
        {Layout::Left, false, true, 60, 0.5}, {Layout::Bottom, false, true, 45, 0.5},
        {Layout::Right, true, true, 9, 0.2},  {Layout::Centre, false, false, 33, 33},
        {Layout::Centre, false, true, 33, 0},
    };
    // Left from the container: 15 - 10 = 5; right: 110 - 100 = 10. From the target, left counts
    // from its end, 55 - 50 = 5, and right from the pixel before it, 29 - 20 = 9. The relative
    // right anchor divides 29 - 9 = 20 by the container's span, giving 0.2.
    for (const auto& c : cases)
    {
        auto anchor = anchorTo(c.side, c.toTarget ? &target : nullptr);
        anchor.relative = c.relative;
        // Setting the anchor afresh discards the distance of an earlier row for the same side.
        layout.setAnchor(anchor);
        layout.setFromCoordinate(c.side, c.coordinate, container);
        EXPECT_DOUBLE_EQ(c.distance, layout.anchor(c.side)->distance) << c.side << " " << c.coordinate;
    }

    // A container one pixel wide has no span.
    auto relative = anchorTo(Layout::Left, nullptr);
    relative.relative = true;
    layout.setAnchor(relative);
    // The span is 1 - 1 = 0, so the distance becomes 0 instead of 3 divided by 0.
    layout.setFromCoordinate(Layout::Left, 3, {0, 0, 1, 1});
    EXPECT_EQ(0, layout.anchor(Layout::Left)->distance);

    layout.setAnchor(anchorTo(Layout::Centre, nullptr));
    // The far edges are taken as start plus size: right (110 - 85) / 100 = 0.25, bottom (70 - 46)
    // / 50 = 0.48. The centre anchor is switched off, the four sides on and relative.
    layout.resetFromRect({35, 20, 50, 26}, container);
    EXPECT_FALSE(layout.anchor(Layout::Centre)->enabled);
    EXPECT_DOUBLE_EQ(0.25, layout.anchor(Layout::Left)->distance);
    EXPECT_DOUBLE_EQ(0.25, layout.anchor(Layout::Right)->distance);
    EXPECT_DOUBLE_EQ(0, layout.anchor(Layout::Top)->distance);
    EXPECT_DOUBLE_EQ(0.48, layout.anchor(Layout::Bottom)->distance);
    EXPECT_TRUE(layout.anchor(Layout::Bottom)->relative && layout.anchor(Layout::Bottom)->enabled);
}

TEST(AnchorLayout, ArchivesEveryAnchorAndADeletedTargetAsNone)
{
    using Layout = ulvo::AnchorLayout;
    AnchoredTestItem item("i", {});
    auto kept = std::make_unique<AnchoredTestItem>("kept", ulvo::AnchorRect{});
    auto gone = std::make_unique<AnchoredTestItem>("gone", ulvo::AnchorRect{});
    auto left = anchorTo(Layout::Left, kept.get());
    left.relative = true;
    left.distance = 0.125;
    item.anchorLayout().setAnchor(left);
    item.anchorLayout().setAnchor(anchorTo(Layout::Top, gone.get()));
    // The item dies before saving, so the layout must notice this itself and write an empty name.
    gone.reset();

    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    item.anchorLayout().serialize(saving);
    ulvo::String text;
    saving.toString(text, false);

    AnchoredTestItem loaded("l", {});
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(text);
    loaded.anchorLayout().serialize(loading);
    const Layout::Anchor& readLeft = *loaded.anchorLayout().anchor(Layout::Left);
    EXPECT_EQ("kept", readLeft.targetName) << text;
    EXPECT_DOUBLE_EQ(0.125, readLeft.distance);
    EXPECT_TRUE(readLeft.relative && readLeft.enabled);
    EXPECT_EQ("", loaded.anchorLayout().anchor(Layout::Top)->targetName) << text;
    EXPECT_TRUE(loaded.anchorLayout().anchor(Layout::Top)->enabled);
    EXPECT_FALSE(loaded.anchorLayout().anchor(Layout::Bottom)->enabled);
}
