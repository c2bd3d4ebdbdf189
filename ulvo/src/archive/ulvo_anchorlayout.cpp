/*
 * Stores the five anchors of an item, converts coordinates into anchor distances and looks for
 * cycles among items anchored to each other. canSetAnchor tries a value in place with setAnchor,
 * asks hasCycle and puts the old anchor back; setAnchor itself makes no such check.
 */
#include "ulvo_anchorlayout.h"

#include "ulvo_archive.h"

#include <utility>

namespace ulvo
{

namespace
{

// Indexed by Side, so the order must follow that enum.
constexpr const wchar_t* kAnchorElementNames[] = {L"left", L"right", L"top", L"bottom", L"center"};

// A container narrower than two pixels has no span to be a fraction of.
double anchorSpan(int size)
{
    // A size of 201 pixels gives a span of 200, the distance from the first pixel to the last.
    return size < 2 ? 0.0 : static_cast<double>(size - 1);
}

} // namespace

void AnchorLayout::Anchor::serialize(Archive& archive)
{
    archive.namedValue(L"d", distance);
    archive.namedValue(L"d_rel", relative);
    archive.namedValue(L"enable", enabled);
    // A deleted target is saved as none.
    if (!archive.isLoading())
        targetName = target ? target->identifier() : std::string();
    // Loading fills in the name alone; `target` is left as it was until someone links it.
    archive.namedValue(L"rel_to", targetName);
}

bool AnchorLayout::Anchor::sameAs(const Anchor& other) const
{
    return side == other.side && target.get() == other.target.get() && distance == other.distance &&
           relative == other.relative && enabled == other.enabled;
}

AnchorLayout::AnchorLayout(IAnchorLayoutItem* owner) : m_owner(owner)
{
    for (int side = 0; side < kSideCount; ++side)
        m_anchors[side].side = side;
}

AnchorLayout::Anchor* AnchorLayout::anchor(int index)
{
    return index >= 0 && index < kSideCount ? &m_anchors[index] : nullptr;
}

bool AnchorLayout::canSetAnchor(const Anchor& value)
{
    Anchor* slot = anchor(value.side);
    if (!slot)
        return false;
    Anchor previous = *slot;
    setAnchor(value);
    const bool cycle = hasCycle();
    *slot = std::move(previous);
    return !cycle;
}

void AnchorLayout::setAnchor(const Anchor& value)
{
    Anchor* slot = anchor(value.side);
    if (!slot)
        return;
    slot->target = value.target;
    slot->targetName = value.targetName;
    slot->distance = value.distance;
    slot->relative = value.relative;
    slot->enabled = value.enabled;
}

void AnchorLayout::setFromCoordinate(int index, int coordinate, const AnchorRect& container)
{
    Anchor* slot = anchor(index);
    if (!slot)
        return;
    const AnchorRect& p = container;
    double distance = coordinate;
    if (IAnchorLayoutItem* target = slot->target.get())
    {
        const AnchorRect t = target->rectIn(p);
        // With a target, a left anchor counts from the target's right edge: coordinate 120 against
        // a target at x 50 and 60 wide gives 120 - 110 = 10. The entries follow the order of Side.
        const int raw[] = {coordinate - (t.x + t.width), t.x - 1 - coordinate, coordinate - (t.y + t.height),
                           t.y - 1 - coordinate, coordinate};
        distance = raw[index];
    }
    else
    {
        // Without one, each side counts from the container's own edge, while the centre keeps the
        // plain coordinate.
        const int raw[] = {coordinate - p.x, p.x + p.width - 1 - coordinate, coordinate - p.y,
                           p.y + p.height - 1 - coordinate, coordinate};
        distance = raw[index];
    }
    if (slot->relative)
    {
        if (index == Centre)
            distance = 0;
        else
        {
            // A distance of 50 in a container 201 wide is stored as 50 / 200 = 0.25.
            const double span = anchorSpan(index == Left || index == Right ? p.width : p.height);
            distance = span == 0 ? 0 : distance / span;
        }
    }
    slot->distance = distance;
}

void AnchorLayout::resetFromRect(const AnchorRect& item, const AnchorRect& container)
{
    m_anchors[Centre].enabled = false;
    const int coordinates[] = {item.x, item.x + item.width, item.y, item.y + item.height};
    for (int side = Left; side <= Bottom; ++side)
    {
        Anchor& slot = m_anchors[side];
        // Target and unit must be set before setFromCoordinate, which reads both to work out the
        // distance.
        slot.target.reset();
        slot.relative = true;
        slot.enabled = true;
        setFromCoordinate(side, coordinates[side], container);
    }
}

void AnchorLayout::serialize(Archive& archive)
{
    for (int side = 0; side < kSideCount; ++side)
        archive.serializeObjectChild(kAnchorElementNames[side], m_anchors[side]);
}

bool AnchorLayout::hasCycle()
{
    // The flag marks the layouts on the current path, so meeting a marked one closes a loop.
    // Disabled anchors count as well.
    if (m_visiting)
        return true;
    m_visiting = true;
    bool cycle = false;
    for (const Anchor& slot : m_anchors)
    {
        IAnchorLayoutItem* target = slot.target.get();
        if (target && target->anchorLayout().hasCycle())
        {
            cycle = true;
            break;
        }
    }
    // Cleared on the way back, so two anchors that lead to the same item make no cycle, and a
    // later search starts afresh.
    m_visiting = false;
    return cycle;
}

} // namespace ulvo
