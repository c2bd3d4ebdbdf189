/*
 * Checks the rectangle computeHint predicts for a drop and the placeholder component it can work
 * with. Source and target are plain geometries, wrapped in a dummy component where a target is
 * needed, so no window or panel takes part. Side positions are compared with the shares a real
 * splitter would give; inside and into-view positions take the target's rectangle or a place it
 * offers. The source's best extents must come through in the hint.
 */
#include "dock_hintgeometry.h"

#include <gtest/gtest.h>

namespace
{

// The one priority goes to the geometry and to both axes, so a test need not know which of them is
// compared. Limits and fractions keep their defaults.
DockGeometry geometryOf(const wxRect& rect, int bestWidth = -1, int bestHeight = -1, int priority = 0)
{
    DockGeometry geometry;
    geometry.horz.position = rect.x;
    geometry.horz.size = rect.width;
    geometry.horz.best = bestWidth;
    geometry.vert.position = rect.y;
    geometry.vert.size = rect.height;
    geometry.vert.best = bestHeight;
    geometry.priority = priority;
    geometry.horz.priority = priority;
    geometry.vert.priority = priority;
    return geometry;
}

// A pane that offers a place of its own for drops into its view.
class OfferingTarget : public DummyHudDockComponent
{
public:
    OfferingTarget(const DockGeometry& geometry, bool accepts, wxRect offer)
        : DummyHudDockComponent(geometry), m_accepts(accepts), m_offer(offer)
    {
    }
    // The rectangle is written only when the drop is accepted, and a caller that wants just the
    // answer may pass null.
    bool canDock(DockPosition position, IDragDockSource*, wxRect* rect) override
    {
        if (position != DockPositionIntoView || !m_accepts)
            return false;
        if (rect)
            *rect = m_offer;
        return true;
    }

private:
    bool m_accepts;
    wxRect m_offer;
};

TEST(ComputeHint, SidesShowTheShareTheSplitterGives)
{
    const ulvo::RefCountedGuardedPtr<DummyHudDockComponent> target(
        new DummyHudDockComponent(geometryOf({100, 50, 400, 300})));
    struct Case
    {
        DockPosition position;
        DockGeometry source;
        wxRect expected;
    };
    // An even share is (400 - 4) / 2 = 198. With a best width of 120 against half the pane, 200,
    // the source gets 396 * 120 / 320 = 148.5, cut to 148. On the right the pane's 247.5 is cut
    // instead, to 247, so the source gets 149 and starts at 100 + 247 + 4 = 351.
    const Case cases[] = {
        // A source as wide as the pane shares it evenly; one of no size starts at its best extent
        // against the half of the pane. The 4-pixel sash between them is the real splitter's.
        {DockPositionLeft, geometryOf({0, 0, 400, 300}), {100, 50, 198, 300}},
        {DockPositionLeft, geometryOf({0, 0, 0, 0}, 120), {100, 50, 148, 300}},
        {DockPositionRight, geometryOf({0, 0, 0, 0}, 120), {351, 50, 149, 300}},
        {DockPositionTop, geometryOf({0, 0, 400, 300}), {100, 50, 400, 148}},
        {DockPositionBottom, geometryOf({0, 0, 400, 300}), {100, 202, 400, 148}},
    };
    for (const Case& c : cases)
    {
        const DockGeometry hint = computeHint(nullptr, c.source, target.get(), c.position);
        EXPECT_EQ(dockGeometryRect(hint), c.expected) << c.position;
        EXPECT_EQ(hint.horz.best, c.source.horz.best);
    }
    // The placeholders leave the target as it was.
    EXPECT_EQ(target->rect(), wxRect(100, 50, 400, 300));
    EXPECT_EQ(target->parent(), nullptr);
}

TEST(ComputeHint, BesideAHigherPriorityTargetTheSourceKeepsItsBestExtent)
{
    const ulvo::RefCountedGuardedPtr<DummyHudDockComponent> document(
        new DummyHudDockComponent(geometryOf({0, 0, 1000, 600}, -1, -1, 1)));
    // The document has priority 1 against the source's 0, so the source is not scaled: it keeps
    // 150 and starts at 1000 - 150 = 850.
    const DockGeometry hint =
        computeHint(nullptr, geometryOf({0, 0, 0, 0}, 150), document.get(), DockPositionRight);
    EXPECT_EQ(dockGeometryRect(hint), wxRect(850, 0, 150, 600));
}

TEST(ComputeHint, InsideAndIntoViewUseTheTargetsRectangleOrItsOffer)
{
    const DockGeometry target = geometryOf({10, 20, 300, 200});
    struct Case
    {
        DockPosition position;
        bool accepts;
        wxRect offer;
        wxRect expected;
    };
    // An offer is relative to the target: 5, 6 on a target at 10, 20 becomes 15, 26. A refusal, or
    // an offer without width, falls back to the target's whole rectangle, and Inside ignores the
    // offer.
    const Case cases[] = {
        {DockPositionInside, true, {5, 5, 50, 50}, {10, 20, 300, 200}},
        {DockPositionIntoView, true, {5, 6, 50, 40}, {15, 26, 50, 40}},
        {DockPositionIntoView, false, {5, 6, 50, 40}, {10, 20, 300, 200}},
        {DockPositionIntoView, true, {5, 6, 0, 40}, {10, 20, 300, 200}},
    };
    for (const Case& c : cases)
    {
        const ulvo::RefCountedGuardedPtr<OfferingTarget> pane(new OfferingTarget(target, c.accepts, c.offer));
        const DockGeometry source = geometryOf({0, 0, 80, 60}, 80, 60);
        const DockGeometry hint = computeHint(nullptr, source, pane.get(), c.position);
        EXPECT_EQ(dockGeometryRect(hint), c.expected) << c.position << " " << c.accepts;
        EXPECT_EQ(hint.vert.best, 60);
    }
}

TEST(ComputeHint, WithoutATargetTheSourceStaysAsItIs)
{
    const DockGeometry source = geometryOf({5, 6, 70, 80}, 70, 80);
    // The position asks for a side, yet with no target the whole geometry, not just its rectangle,
    // comes back unchanged.
    EXPECT_EQ(computeHint(nullptr, source, nullptr, DockPositionLeft), source);
}

TEST(DummyHudDockComponent, HoldsGeometryAndRefusesEverything)
{
    const ulvo::RefCountedGuardedPtr<DummyHudDockComponent> dummy(
        new DummyHudDockComponent(geometryOf({1, 2, 3, 4})));
    const ulvo::RefCountedGuardedPtr<DummyHudDockComponent> other(new DummyHudDockComponent(geometryOf({})));
    // The child is not taken in, so the list below stays empty.
    dummy->setChild(other.get());
    DockComponentList children;
    dummy->children(children);
    EXPECT_TRUE(children.empty());
    EXPECT_FALSE(dummy->canDock(DockPositionInside, nullptr, nullptr));
    EXPECT_FALSE(dummy->dock(nullptr, DockPositionLeft));
    EXPECT_EQ(dummy->rect(), wxRect(1, 2, 3, 4));
}

} // namespace
