#pragma once
// The anchors that keep a free-floating item (a dashboard gauge) in place: left, right, top,
// bottom and centre, each a distance from the container's edge or from another item's facing
// edge, in pixels or as a fraction of the container size.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <array>
#include <string>
#include <vector>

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
    // The name editors list the item under.
    virtual String displayName() const = 0;
    virtual int minimumWidth() const = 0;
    virtual void setMinimumWidth(int width) = 0;
    virtual int minimumHeight() const = 0;
    virtual void setMinimumHeight(int height) = 0;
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
        // Side, target, distance, unit and enable; the target's saved name does not count.
        bool sameAs(const Anchor& other) const;

        // Whether `layout` would stay free of cycles with `value` in its side.
        static bool accepts(AnchorLayout& layout, const Anchor& value) { return layout.canSetAnchor(value); }
        static void apply(AnchorLayout& layout, const Anchor& value) { layout.setAnchor(value); }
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

using LayoutAnchor = AnchorLayout::Anchor;

// The items of one anchored layout, in the container's order, and the container's size.
struct AnchorContainer
{
    std::vector<GuardedPtr<IAnchorLayoutItem>> items;
    int width = 0;
    int height = 0;
};

} // namespace ulvo
