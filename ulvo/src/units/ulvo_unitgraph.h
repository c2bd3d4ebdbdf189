#pragma once
// The units of one quantity as a tree: each unit hangs below the unit its `rel` names, or below
// the root unit, and each edge carries the unit's relative pair. Built for one conversion and
// dropped after it.
#include "ulvo_linearmap.h"
#include "ulvo_unitquantity.h"

#include <cstdint>
#include <vector>

namespace ulvo::units
{

class UnitGraph
{
public:
    static constexpr std::uint32_t kUnvisited = UINT32_MAX;

    struct Node
    {
        // The root is its own parent and never its own child.
        Node* parent = nullptr;
        // Children in reverse unit order: each new child goes to the front.
        Node* firstChild = nullptr;
        Node* nextSibling = nullptr;
        const UnitDefinition* unit = nullptr;
        // Hops to the target of the current search; kUnvisited when unreached.
        std::uint32_t distance = kUnvisited;
    };

    // Exception when the quantity has no identity unit without `rel`, or a `rel` names no unit.
    explicit UnitGraph(const UnitQuantity& quantity);
    UnitGraph(const UnitGraph&) = delete;
    UnitGraph& operator=(const UnitGraph&) = delete;

    // False, `out` untouched, when either unit is not one of the quantity's (by address).
    bool findConversion(const UnitDefinition* from, const UnitDefinition* to, LinearMap& out);
    // Walks from `from` to `to` along falling distances, applying each edge to `map`; Exception
    // when the walk does not arrive within one step per node.
    void pathConversion(Node* from, Node* to, LinearMap& map);

    const Node* root() const { return m_root; }
    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    Node* nodeOf(const UnitDefinition* unit);
    void linkParents(const UnitQuantity& quantity);
    void measureDistances(Node* from, Node* to);

    std::vector<Node> m_nodes;
    Node* m_root = nullptr;
};

} // namespace ulvo::units
