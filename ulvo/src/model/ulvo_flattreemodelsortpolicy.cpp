/*
 * Rebuilds the sibling groups of a flattened tree from the depth of each view row, sorts each
 * group by itself and writes the result out as a row permutation. One pass over the view fills the
 * node list and its child lists, which are then sorted in place and read depth first into the row
 * map. The pass relies on the view listing a parent before its descendants.
 */
#include "ulvo_flattreemodelsortpolicy.h"

#include "ulvo_model.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ulvo
{

namespace
{

struct FlatTreeSortRow
{
    // Row in the view before this sort; this number ends up in the row map.
    std::int32_t viewRow = 0;
    // The item in the tree the view flattens.
    ModelIndex item;
    int depth = 0;
    // Positions in the node list, which equal view rows because nodes are filled in row order.
    std::vector<std::size_t> children;
};

int flatTreeDepth(const Model& tree, const ModelIndex& item)
{
    int depth = 0;
    // Counts valid ancestors: a top-level item gives 0, its grandchild 2.
    for (ModelIndex above = tree.parent(item); above.isValid(); above = tree.parent(above))
        ++depth;
    return depth;
}

void appendFlatTreeOrder(const std::vector<FlatTreeSortRow>& nodes, const std::vector<std::size_t>& siblings,
                         std::vector<std::int32_t>& order)
{
    for (std::size_t node : siblings)
    {
        order.push_back(nodes[node].viewRow);
        appendFlatTreeOrder(nodes, nodes[node].children, order);
    }
}

} // namespace

void FlatTreeModelSortPolicy::sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode)
{
    // Any other mode leaves the row map as it was.
    if (!viewModel || (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending))
        return;
    // The view lists the tree depth first; the tree itself is one step down when the view is a proxy.
    const Model* tree = viewModel->sourceModel() ? viewModel->sourceModel() : viewModel;
    const auto count = static_cast<std::int32_t>(viewModel->rowCount());
    std::vector<FlatTreeSortRow> nodes(static_cast<std::size_t>(count));
    std::vector<std::size_t> top;
    // The open ancestors of the row being placed, by depth.
    std::vector<std::size_t> path;
    for (std::int32_t row = 0; row < count; ++row)
    {
        FlatTreeSortRow& node = nodes[static_cast<std::size_t>(row)];
        node.viewRow = row;
        const ModelIndex viewIndex = viewModel->index(row, column);
        node.item = tree == viewModel ? viewIndex : viewModel->mapToSource(viewIndex);
        node.depth = tree == viewModel ? 0 : flatTreeDepth(*tree, node.item);
        // Closes the branches that end above this row. With depths 0, 1, 2, 1, row 3 pops rows 2
        // and 1 and becomes the second child of row 0.
        while (!path.empty() && nodes[path.back()].depth >= node.depth)
            path.pop_back();
        (path.empty() ? top : nodes[path.back()].children).push_back(static_cast<std::size_t>(row));
        path.push_back(static_cast<std::size_t>(row));
    }
    const bool descending = mode == ModelSortMode::Descending;
    const auto sortSiblings = [&](std::vector<std::size_t>& siblings)
    {
        if (siblings.size() < 2)
            return;
        const FlatTreeSortRow& first = nodes[siblings.front()];
        // The first sibling decides for the whole group. With a limit of 1, top-level items follow
        // their source rows even when descending, and their children go by text.
        if (first.depth < m_depthLimit)
            std::stable_sort(siblings.begin(), siblings.end(),
                             [&](std::size_t a, std::size_t b)
                             { return nodes[a].item.row() < nodes[b].item.row(); });
        else
            std::stable_sort(siblings.begin(), siblings.end(),
                             [&](std::size_t a, std::size_t b)
                             {
                                 const String ta = tree->text(nodes[a].item, RoleText);
                                 const String tb = tree->text(nodes[b].item, RoleText);
                                 // Swapping the operands, instead of negating the result, keeps
                                 // equal texts in view order in both directions.
                                 return descending ? tb < ta : ta < tb;
                             });
    };
    sortSiblings(top);
    for (FlatTreeSortRow& node : nodes)
        sortSiblings(node.children);
    std::vector<std::int32_t> order;
    order.reserve(nodes.size());
    appendFlatTreeOrder(nodes, top, order);
    rows.resize(order.size());
    // An order of 0, 3, 1, 2 puts view row 3 at position 1.
    for (std::size_t position = 0; position < order.size(); ++position)
        rows[position] = order[position];
}

} // namespace ulvo
