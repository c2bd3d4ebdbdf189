/*
 * Builds a tree from a quantity's units and composes the linear map between two of them by walking
 * it. The constructor picks the root and hangs the other units below their parents; findConversion
 * then counts hops outward from the target and follows the falling counts from the source. Nodes
 * hold bare pointers into the quantity's unit list, so that list must outlive the graph and stay
 * unchanged. The counts live in the nodes and are overwritten by each search.
 */
#include "ulvo_unitgraph.h"

#include "ulvo_exception.h"

namespace ulvo::units
{

// The node vector gets its full size here and never grows, because nodes point at one another by
// address.
UnitGraph::UnitGraph(const UnitQuantity& quantity) : m_nodes(quantity.units.size())
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        const UnitDefinition& unit = quantity.units[i];
        m_nodes[i].unit = &unit;
        // The first match in list order wins, whether predefined or user-defined.
        if (!m_root && unit.m == 1.0 && unit.c == 0.0 && unit.rel.empty())
            m_root = &m_nodes[i];
    }
    if (!m_root)
    {
        throw Exception(
            translate(L"UnitGraph: Root (identity scaled) unit not defined for quantity '%1' (\"%2\")")
                .arg(quantity.id)
                .arg(quantity.displayText()));
    }
    m_root->parent = m_root;
    linkParents(quantity);
}

void UnitGraph::linkParents(const UnitQuantity& quantity)
{
    for (Node& node : m_nodes)
    {
        if (&node == m_root)
            continue;
        const UnitDefinition& unit = *node.unit;
        node.parent = m_root;
        if (!unit.rel.empty())
        {
            // Identifiers compare all three texts and this one has an empty qualifier, so a unit
            // that carries a qualifier is not matched.
            const UnitID relative(unit.rel, unit.id.quantity);
            node.parent = nullptr;
            for (Node& candidate : m_nodes)
            {
                if (candidate.unit->id == relative)
                {
                    node.parent = &candidate;
                    break;
                }
            }
            if (!node.parent)
            {
                throw Exception(
                    translate(L"UnitGraph: Relative unit '%0' not found for quantity '%1' (\"%2\")")
                        .arg(relative.toString())
                        .arg(quantity.id)
                        .arg(quantity.displayText()));
            }
        }
        node.nextSibling = node.parent->firstChild;
        node.parent->firstChild = &node;
    }
}

UnitGraph::Node* UnitGraph::nodeOf(const UnitDefinition* unit)
{
    for (Node& node : m_nodes)
    {
        if (node.unit == unit)
            return &node;
    }
    return nullptr;
}

bool UnitGraph::findConversion(const UnitDefinition* from, const UnitDefinition* to, LinearMap& out)
{
    Node* source = nodeOf(from);
    Node* target = nodeOf(to);
    if (!source || !target)
        return false;
    measureDistances(source, target);
    // Composed in a local map, so `out` also keeps its value when the walk throws.
    LinearMap map;
    pathConversion(source, target, map);
    out = map;
    return true;
}

void UnitGraph::measureDistances(Node* from, Node* to)
{
    for (Node& node : m_nodes)
        node.distance = kUnvisited;
    to->distance = 0;
    // Depth first from the target; the source is reached but not passed through.
    std::vector<Node*> pending{to};
    while (!pending.empty())
    {
        Node* node = pending.back();
        pending.pop_back();
        if (node == from)
            continue;
        const std::uint32_t next = node->distance + 1;
        auto relax = [&](Node* neighbour)
        {
            // Only a shorter distance is stored and queued again. This ends the search and gives
            // the root's link to itself no effect.
            if (neighbour->distance > next)
            {
                neighbour->distance = next;
                pending.push_back(neighbour);
            }
        };
        relax(node->parent);
        for (Node* child = node->firstChild; child; child = child->nextSibling)
            relax(child);
    }
}

void UnitGraph::pathConversion(Node* from, Node* to, LinearMap& map)
{
    Node* current = from;
    for (size_t steps = 0; current != to; ++steps)
    {
        // At the root this picks the root itself, whose equal distance lets a closer child replace
        // it below.
        Node* next = current->parent ? current->parent : current->firstChild;
        if (steps > m_nodes.size() || !next)
        {
            throw Exception(
                translate(L"UnitGraph::pathConversion: Infinite loop detected converting %0 to %1")
                    .arg(from->unit->id.toString())
                    .arg(to->unit->id.toString()));
        }
        bool towardsParent = next == current->parent;
        for (Node* child = current->firstChild; child; child = child->nextSibling)
        {
            if (child->distance < next->distance)
            {
                next = child;
                towardsParent = false;
            }
        }
        // A relative pair maps from parent to unit, so climbing needs the inverse. With A below
        // the root at relM 0.001 and B below A at relM 10, the way from B to the root divides by
        // 10, then by 0.001: 5 becomes 0.5, then 500.
        if (towardsParent)
            map.then(LinearMap::inverseOf(current->unit->relM, current->unit->relC));
        else
            map.then(next->unit->relM, next->unit->relC);
        current = next;
    }
}

} // namespace ulvo::units
