#pragma once
// The anchors that keep a free-floating item (a dashboard gauge) in place: left, right, top,
// bottom and centre, each a distance from the container's edge or from another item's facing
// edge, in pixels or as a fraction of the container size.
#include "ulvo_guarded.h"

#include <array>
#include <string>

namespace ulvo
{

class Archive;
class AnchorLayout;

struct AnchorRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class IAnchorLayoutItem : public GuardedObject
{
public:
    virtual AnchorLayout& anchorLayout() = 0;
    // The item's rectangle inside that container rectangle.
    virtual AnchorRect rectIn(const AnchorRect& container) = 0;
    virtual std::string identifier() const = 0;
};

class AnchorLayout
{
public:
    enum Side
    {
        Left,
        Right,
        Top,
        Bottom,
        Centre,
        kSideCount
    };

    struct Anchor
    {
        int side = Left;
        GuardedPtr<IAnchorLayoutItem> target;
        // The target's identifier as a file keeps it, for linking again after loading.
        std::string targetName;
        double distance = 0;
        bool relative = false;
        bool enabled = false;

        void serialize(Archive& archive);
    };

    explicit AnchorLayout(IAnchorLayoutItem* owner = nullptr);

    // Null for an index above the centre.
    Anchor* anchor(int index);
    // True when that value would make no cycle; nothing changes.
    bool canSetAnchor(const Anchor& value);
    // Everything but the side, which stays the index.
    void setAnchor(const Anchor& value);
    void setFromCoordinate(int index, int coordinate, const AnchorRect& container);
    // Every side relative to the container, from the item's rectangle; the centre off.
    void resetFromRect(const AnchorRect& item, const AnchorRect& container);
    void serialize(Archive& archive);
    bool hasCycle();

private:
    GuardedPtr<IAnchorLayoutItem> m_owner;
    std::array<Anchor, kSideCount> m_anchors;
    bool m_visiting = false;
};

} // namespace ulvo
